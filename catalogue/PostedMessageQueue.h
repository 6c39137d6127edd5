#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>

#include "catalogue/PageFetcher.h"

namespace kw {

struct PostedMessage {
    uint32_t Message = 0;
    int32_t WParam = 0;
    int64_t LParam = 0;
};

// A message queue for owners without an event loop (the command-line tool, tests): fetch
// threads post into it, the owner's thread takes the messages out in order.
class PostedMessageQueue {
public:
    using Clock = std::chrono::steady_clock;

    void Post(uint32_t message, int32_t wParam, int64_t lParam);
    // A PostMessageFn that posts into this queue; the queue must outlive its users.
    PostMessageFn Poster();
    // The next message, waiting until the deadline at most.
    std::optional<PostedMessage> WaitUntil(Clock::time_point deadline);

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<PostedMessage> messages_;
};

}  // namespace kw
