#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <thread>

#include "catalogue/InternetSession.h"

namespace kw {

// Delivers a "window message" to the owner. Called on the fetch thread: the window's
// implementation posts it to its event loop, so it is handled later on the main thread.
using PostMessageFn = std::function<void(uint32_t message, int32_t wParam, int64_t lParam)>;

// Fetches one web address into memory on a thread of its own and reports by posting messages:
// ProgressMessage after every read (lParam = bytes read, 0 for the final empty read),
// DoneMessage when the fetch ended normally, ErrorMessage when the address could not be
// opened or the page could not be kept. Only http and https are fetched, redirects included.
class PageFetcher {
public:
    // Created suspended, with the defaults below; the session must outlive the thread.
    explicit PageFetcher(const InternetSession& internet);
    // Asks the thread to terminate and waits for it.
    ~PageFetcher();
    PageFetcher(const PageFetcher&) = delete;
    PageFetcher& operator=(const PageFetcher&) = delete;

    // Set by the owner before Resume().
    std::string Url;
    PostMessageFn TargetWindow;
    int32_t MessageTag = 0;
    uint32_t DoneMessage = 0;
    uint32_t ProgressMessage = 0;
    uint32_t ErrorMessage = 0;
    int32_t MaxSize = std::numeric_limits<int32_t>::max();

    static constexpr int32_t kDefaultBufferSize = 2048;
    // Takes effect only for 512 <= n <= 102400.
    void SetBufferSize(int32_t n);
    int32_t BufferSize() const { return bufferSize_; }

    void Resume();
    // After this no message is posted any more; a transfer in progress is abandoned.
    void Terminate() { terminated_.store(true); }
    bool Terminated() const { return terminated_.load(); }
    void WaitFor();

    // Read only after DoneMessage or ErrorMessage arrived, or after WaitFor().
    const std::string& Received() const { return received_; }
    bool Failed() const { return failed_; }
    bool Finished() const { return finished_.load(); }

private:
    void Execute();
    // Fetches Url; true when the address was opened and the fetch ended normally.
    bool Fetch();
    size_t OnData(const char* data, size_t size);
    void Post(uint32_t message, int64_t lParam) const;

    const InternetSession& internet_;
    int32_t bufferSize_ = kDefaultBufferSize;
    std::string received_;
    bool failed_ = false;
    bool opened_ = false;   // body bytes arrived: the address was opened
    bool stopped_ = false;  // the thread ended the transfer itself (MaxSize, Terminate)
    bool outOfMemory_ = false;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

}  // namespace kw
