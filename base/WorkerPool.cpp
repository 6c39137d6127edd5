#include "base/WorkerPool.h"

#include <algorithm>

namespace kw {

WorkerPool& WorkerPool::Shared() {
    static WorkerPool pool;
    return pool;
}

WorkerPool::~WorkerPool() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    threads_.clear();  // joins
}

std::shared_ptr<WorkerPool::Task> WorkerPool::Start(std::function<void()> work, int threads) {
    auto task = std::make_shared<Task>(std::move(work));
    {
        const std::lock_guard lock(mutex_);
        // Tasks their waiters ran themselves need no thread.
        std::erase_if(queue_, [](const std::shared_ptr<Task>& queued) { return queued->Taken(); });
        queue_.push_back(task);
        // A thread for every queued task, so that no task waits for a busy one.
        while (static_cast<int>(threads_.size()) < std::max(1, threads) ||
               (idle_ < queue_.size() && threads_.size() < kMostThreads)) {
            threads_.emplace_back([this] { Serve(); });
            ++idle_;
        }
    }
    queued_.notify_one();
    return task;
}

void WorkerPool::Serve() {
    for (;;) {
        std::shared_ptr<Task> task;
        {
            std::unique_lock lock(mutex_);
            queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) {
                return;
            }
            task = std::move(queue_.front());
            queue_.pop_front();
            --idle_;
        }
        task->RunIfUntaken();
        const std::lock_guard lock(mutex_);
        ++idle_;
    }
}

bool WorkerPool::Task::Taken() {
    const std::lock_guard lock(mutex_);
    return taken_;
}

void WorkerPool::Task::RunIfUntaken() {
    {
        const std::lock_guard lock(mutex_);
        if (taken_) {
            return;
        }
        taken_ = true;
    }
    std::exception_ptr failure;
    try {
        work_();
    } catch (...) {
        failure = std::current_exception();
    }
    {
        const std::lock_guard lock(mutex_);
        done_ = true;
        failure_ = failure;
    }
    ended_.notify_all();
}

void WorkerPool::Task::Wait() {
    RunIfUntaken();
    std::unique_lock lock(mutex_);
    ended_.wait(lock, [&] { return done_; });
    if (failure_) {
        std::rethrow_exception(failure_);
    }
}

WorkerPool::Joined::~Joined() {
    try {
        Wait();
    } catch (...) {
        // Left unasked: an error already on its way out stands for this one.
    }
}

void WorkerPool::Joined::Wait() {
    if (task_) {
        const std::shared_ptr<Task> task = std::move(task_);
        task->Wait();
    }
}

}  // namespace kw
