#include "base/WorkerPool.h"

#include <pthread.h>

#include <algorithm>
#include <memory>
#include <new>
#include <thread>

namespace kw {

WorkerPool& WorkerPool::Shared() {
    alignas(WorkerPool) static unsigned char storage[sizeof(WorkerPool)];
    static WorkerPool* const pool = [] {
        WorkerPool* const made = ::new (storage) WorkerPool;  // placed, never deleted
        ::pthread_atfork(&BeforeFork, &AfterForkInParent, &AfterForkInChild);
        return made;
    }();
    return *pool;
}

// The lock is held across fork(), so that the child's copy of the pool is whole.
void WorkerPool::BeforeFork() {
    Shared().mutex_.lock();
}

void WorkerPool::AfterForkInParent() {
    Shared().mutex_.unlock();
}

void WorkerPool::AfterForkInChild() {
    WorkerPool& pool = Shared();
    pool.threads_ = 0;
    pool.idle_ = 0;
    pool.queue_.clear();
    pool.mutex_.unlock();
}

std::shared_ptr<WorkerPool::Task> WorkerPool::Start(std::function<void()> work, int threads) {
    auto task = std::make_shared<Task>(std::move(work));
    {
        const std::lock_guard lock(mutex_);
        // Tasks their waiters ran themselves need no thread.
        std::erase_if(queue_, [](const std::shared_ptr<Task>& queued) { return queued->Taken(); });
        queue_.push_back(task);
        // A thread for every queued task, so that no task waits for a busy one.
        while (threads_ < static_cast<size_t>(std::max(1, threads)) ||
               (idle_ < queue_.size() && threads_ < kMostThreads)) {
            std::thread([this] { Serve(); }).detach();
            ++threads_;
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
            queued_.wait(lock, [&] { return !queue_.empty(); });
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
