#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>

#include "catalogue/InternetSession.h"
#include "catalogue/PageFetchListener.h"

namespace kw {

// Fetches one web address into memory on a thread of its own and reports to a listener, from
// that thread: progress after every read, then done when the fetch ended normally or failed
// when the address could not be opened or the page could not be kept. Only http and https are
// fetched; a redirect is followed only to a web address on the same host, otherwise the
// redirect answer itself is the outcome (its body is never kept).
class PageFetcher {
public:
    // Created suspended, with the defaults below; the session and the listener must outlive
    // the thread.
    PageFetcher(const InternetSession& internet, PageFetchListener& listener);
    // Asks the thread to terminate and waits for it.
    ~PageFetcher();
    PageFetcher(const PageFetcher&) = delete;
    PageFetcher& operator=(const PageFetcher&) = delete;

    // Set by the owner before Resume().
    std::string Url;
    int32_t MaxSize = std::numeric_limits<int32_t>::max();

    static constexpr int32_t kDefaultBufferSize = 2048;
    // Takes effect only for 512 <= n <= 102400.
    void SetBufferSize(int32_t n);
    int32_t BufferSize() const { return bufferSize_; }

    void Resume();
    // After this nothing is reported any more; a transfer in progress is abandoned.
    void Terminate() { terminated_.store(true); }
    bool Terminated() const { return terminated_.load(); }
    void WaitFor();

    // Read only after done or failed was reported, or after WaitFor().
    const std::string& Received() const { return received_; }
    bool Failed() const { return failed_; }
    // The HTTP status of the last answer (the one not followed); 0 when none arrived.
    long HttpStatus() const { return httpStatus_; }
    bool Finished() const { return finished_.load(); }

private:
    void Execute();
    // Fetches Url; true when the address was opened and the fetch ended normally.
    bool Fetch();
    // Fetches one address on the prepared handle; see Fetch.
    bool FetchOne(void* easy, const std::string& url);
    // Where the answer just fetched redirects to, when that is to be followed; empty otherwise.
    std::string RedirectToFollow(void* easy) const;
    // Whether the answer arriving now is a redirect (status 3xx).
    bool AnswerIsRedirect() const;
    size_t OnData(const char* data, size_t size);
    void ReportProgress(size_t bytesRead);
    void ReportOutcome(bool normal);

    const InternetSession& internet_;
    PageFetchListener& listener_;
    int32_t bufferSize_ = kDefaultBufferSize;
    std::string received_;
    bool failed_ = false;
    long httpStatus_ = 0;
    void* easy_ = nullptr;  // the libcurl handle of the fetch in progress
    bool opened_ = false;   // body bytes arrived: the address was opened
    bool stopped_ = false;  // the thread ended the transfer itself (MaxSize, Terminate)
    bool outOfMemory_ = false;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::thread thread_;
};

}  // namespace kw
