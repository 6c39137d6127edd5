#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

namespace kw {

// Threads started once and kept for the life of the program, so that a picture worked on in
// many bands does not start and join threads for every band. A task handed to the pool runs
// on one of its threads, or on the thread that waits for it when none has taken it yet: a
// waiter never sleeps on work that is only queued, so tasks that wait for tasks cannot lock up.
class WorkerPool {
public:
    class Task;

    // The program's pool. It is never destroyed: its threads end with the process, and a
    // child made by fork() starts with none.
    static WorkerPool& Shared();

    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues the work; at least `threads` threads are kept for the pool from then on.
    std::shared_ptr<Task> Start(std::function<void()> work, int threads = 1);
    // Waits for the task on leaving the scope too, for work that refers to the caller's data.
    class Joined;

private:
    static constexpr size_t kMostThreads = 256;

    WorkerPool() = default;
    void Serve();
    static void BeforeFork();
    static void AfterForkInParent();
    static void AfterForkInChild();

    std::mutex mutex_;
    std::condition_variable queued_;
    std::deque<std::shared_ptr<Task>> queue_;
    size_t threads_ = 0;
    size_t idle_ = 0;  // threads waiting for a task
};

class WorkerPool::Task {
public:
    explicit Task(std::function<void()> work) : work_(std::move(work)) {}
    // Runs the work here when no thread has taken it, else waits for it to end; rethrows
    // what the work threw.
    void Wait();

private:
    friend class WorkerPool;
    bool Taken();
    // Runs the work unless someone else already took it.
    void RunIfUntaken();

    std::function<void()> work_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool taken_ = false;
    bool done_ = false;
    std::exception_ptr failure_;
};

class WorkerPool::Joined {
public:
    explicit Joined(std::shared_ptr<Task> task) : task_(std::move(task)) {}
    Joined(const Joined&) = delete;
    Joined& operator=(const Joined&) = delete;
    ~Joined();

    void Wait();

private:
    std::shared_ptr<Task> task_;
};

}  // namespace kw
