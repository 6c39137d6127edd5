#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <thread>
#include <utility>

namespace kw {

// Sends a file being written to the disk as it grows, so that making it durable at the end
// waits for little. Written ranges are started on their way at once, with a bounded amount
// on the way; and from time to time the file is flushed on a thread of its own while the
// writer goes on: the disk's own flush costs in proportion to what it has not yet made lasting
// (about half a millisecond a megabyte here), so one flush of a whole large file at the end
// would wait for all of it. The file descriptor must outlive the object.
class DiskWriteback {
public:
    explicit DiskWriteback(int fd) : fd_(fd) {}
    ~DiskWriteback();
    DiskWriteback(const DiskWriteback&) = delete;
    DiskWriteback& operator=(const DiskWriteback&) = delete;

    // The bytes at offset were just written.
    void Written(uint64_t offset, uint64_t size);
    // Waits for a flush still running and returns the error it met (an errno value), or 0.
    // A flush's error is reported to one caller only, so the final one may not see it again.
    int Finish();

private:
    void StartFlush();

    int fd_;
    // Ranges whose writeback was started and not yet waited for, oldest first.
    std::deque<std::pair<uint64_t, uint64_t>> ranges_;
    uint64_t inWriteback_ = 0;
    uint64_t sinceFlush_ = 0;  // started since the last flush began
    std::thread flusher_;
    std::atomic<bool> flushing_{false};
    std::atomic<int> error_{0};
};

}  // namespace kw
