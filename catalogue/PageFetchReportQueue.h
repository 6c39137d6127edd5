#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>

#include "catalogue/PageFetchListener.h"

namespace kw {

// One call of a PageFetchListener, kept as a value until the owner's thread takes it.
struct PageFetchReport {
    enum class Kind { Progress, Done, Failed };

    Kind What = Kind::Progress;
    size_t BytesRead = 0;  // progress only

    // Makes the same call on listener.
    void DeliverTo(PageFetchListener& listener) const;
};

// The relay for owners without an event loop (the command-line tool, tests): fetch threads
// report into it, and the owner's thread takes the reports out in the order they were made.
class PageFetchReportQueue : public PageFetchListener {
public:
    using Clock = std::chrono::steady_clock;

    void OnFetchProgress(size_t bytesRead) override;
    void OnFetchDone() override;
    void OnFetchFailed() override;

    // The next report, waiting until the deadline at most.
    std::optional<PageFetchReport> WaitUntil(Clock::time_point deadline);

private:
    void Add(PageFetchReport report);

    std::mutex mutex_;
    std::condition_variable added_;
    std::deque<PageFetchReport> reports_;
};

}  // namespace kw
