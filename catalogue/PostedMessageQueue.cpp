/*
 * A mutex-guarded FIFO of message triples: Post appends and wakes one waiter, and WaitUntil pops
 * the oldest or gives nullopt once the deadline passes with none.
 */
#include "catalogue/PostedMessageQueue.h"

namespace kw {

void PostedMessageQueue::Post(uint32_t message, int32_t wParam, int64_t lParam) {
    {
        const std::lock_guard lock(mutex_);
        messages_.push_back({message, wParam, lParam});
    }
    posted_.notify_one();
}

PostMessageFn PostedMessageQueue::Poster() {
    return
        [this](uint32_t message, int32_t wParam, int64_t lParam) { Post(message, wParam, lParam); };
}

std::optional<PostedMessage> PostedMessageQueue::WaitUntil(Clock::time_point deadline) {
    std::unique_lock lock(mutex_);
    // A deadline already past still returns a waiting message, because the predicate is checked
    // first.
    if (!posted_.wait_until(lock, deadline, [this] { return !messages_.empty(); })) {
        return std::nullopt;
    }
    const PostedMessage message = messages_.front();
    messages_.pop_front();
    return message;
}

}  // namespace kw
