/*
 * Turns listener calls made on fetch threads into report values, lets the owner's thread pop them
 * in arrival order with a bounded wait, and lets it replay each one onto a real listener through
 * DeliverTo.
 */
#include "catalogue/PageFetchReportQueue.h"

namespace kw {

void PageFetchReport::DeliverTo(PageFetchListener& listener) const {
    switch (What) {
        case Kind::Progress:
            listener.OnFetchProgress(BytesRead);
            break;
        case Kind::Done:
            listener.OnFetchDone();
            break;
        case Kind::Failed:
            listener.OnFetchFailed();
            break;
    }
}

void PageFetchReportQueue::OnFetchProgress(size_t bytesRead) {
    Add({PageFetchReport::Kind::Progress, bytesRead});
}

void PageFetchReportQueue::OnFetchDone() {
    Add({PageFetchReport::Kind::Done});
}

void PageFetchReportQueue::OnFetchFailed() {
    Add({PageFetchReport::Kind::Failed});
}

void PageFetchReportQueue::Add(PageFetchReport report) {
    {
        const std::lock_guard lock(mutex_);
        reports_.push_back(report);
    }
    // Notified after the lock is released, so the woken waiter does not block on the mutex; the
    // predicate in WaitUntil covers spurious wakeups.
    added_.notify_one();
}

std::optional<PageFetchReport> PageFetchReportQueue::WaitUntil(Clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    if (!added_.wait_until(lock, deadline, [this] { return !reports_.empty(); })) {
        return std::nullopt;
    }
    const PageFetchReport report = reports_.front();
    reports_.pop_front();
    return report;
}

}  // namespace kw
