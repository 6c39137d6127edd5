#include "base/TaskControl.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "base/WorkerPool.h"

namespace kw {
namespace {

// Small enough for smooth progress and load balance, large enough to keep threads busy.
int ChunkRows(int rows, int threads) {
    return std::max(1, std::min(64, rows / (threads * 8) + 1));
}

}  // namespace

TaskControl ProgressPart(const TaskControl* control, int from, int to) {
    TaskControl part;
    if (control == nullptr) {
        return part;
    }
    part.Threads = control->Threads;
    if (control->OnProgress) {
        part.OnProgress = [control, from, to](int percent) {
            return control->OnProgress(from + (to - from) * percent / 100);
        };
    }
    return part;
}

int ThreadCount(const TaskControl* control) {
    if (control != nullptr && control->Threads > 0) {
        return control->Threads;
    }
    // Asked once: the library reads it from /sys each time, and a picture streamed in bands
    // asks twice a band.
    static const int processors =
        static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return processors;
}

void ParallelRows(int rows, const TaskControl* control,
                  const std::function<void(int begin, int end)>& body) {
    if (rows <= 0) {
        return;
    }
    const int threads = std::min(ThreadCount(control), rows);
    const int chunk = ChunkRows(rows, threads);
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable changed;
    std::exception_ptr failure;

    auto worker = [&] {
        for (;;) {
            const int begin = next.fetch_add(chunk);
            if (begin >= rows || stop.load()) {
                break;
            }
            const int end = std::min(rows, begin + chunk);
            try {
                body(begin, end);
            } catch (...) {
                const std::lock_guard lock(mutex);
                if (!failure) {
                    failure = std::current_exception();
                }
                stop = true;
            }
            {
                // Counted under the lock, so the reporting thread cannot miss the wake-up
                // between its look at the count and its wait.
                const std::lock_guard lock(mutex);
                done.fetch_add(end - begin);
            }
            changed.notify_all();
        }
    };

    const bool reports = control != nullptr && static_cast<bool>(control->OnProgress);
    // The calling thread works too, unless it reports progress: then the callback never runs
    // on a worker.
    const int helpers = reports ? threads : threads - 1;
    std::vector<std::shared_ptr<WorkerPool::Task>> pool;
    for (int i = 0; i < helpers; ++i) {
        pool.push_back(WorkerPool::Shared().Start(worker, helpers));
    }
    if (!reports) {
        worker();
    } else {
        int reported = -1;
        int seen = 0;
        for (;;) {
            std::unique_lock lock(mutex);
            changed.wait_for(lock, std::chrono::milliseconds(50),
                             [&] { return done.load() != seen || stop.load(); });
            lock.unlock();
            const int finished = done.load();
            seen = finished;
            const int percent = static_cast<int>(int64_t{finished} * 100 / rows);
            if (percent != reported) {
                reported = percent;
                bool goOn = false;
                try {
                    goOn = control->OnProgress(percent);
                } catch (...) {
                    // The workers stop at their next range; the error leaves after they join.
                    const std::lock_guard failed(mutex);
                    if (!failure) {
                        failure = std::current_exception();
                    }
                }
                if (!goOn) {
                    stop = true;
                }
            }
            if (finished >= rows || stop.load()) {
                break;
            }
        }
    }
    for (const auto& task : pool) {
        task->Wait();
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    if (stop.load()) {
        throw Cancelled();
    }
}

}  // namespace kw
