#include "base/DiskWriteback.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace kw {
namespace {

// Writes smaller than this are left to the flush: starting the disk on each would cost more.
constexpr uint64_t kWritebackFrom = uint64_t{256} << 10;
// What may be on its way to the disk at once before the writer waits for its oldest part:
// bounds the dirty pages a large save leaves while keeping the disk busy.
constexpr uint64_t kWritebackAhead = uint64_t{32} << 20;
// How much is sent between two flushes; each flush also costs a journal commit.
constexpr uint64_t kFlushEvery = uint64_t{8} << 20;

}  // namespace

DiskWriteback::~DiskWriteback() {
    Finish();
}

void DiskWriteback::Written(uint64_t offset, uint64_t size) {
    if (size < kWritebackFrom) {
        return;
    }
    if (::sync_file_range(fd_, static_cast<off_t>(offset), static_cast<off_t>(size),
                          SYNC_FILE_RANGE_WRITE) != 0) {
        return;  // the flush at the end does it all
    }
    ranges_.emplace_back(offset, size);
    inWriteback_ += size;
    sinceFlush_ += size;
    while (inWriteback_ > kWritebackAhead) {
        const auto [first, length] = ranges_.front();
        ::sync_file_range(
            fd_, static_cast<off_t>(first), static_cast<off_t>(length),
            SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        ranges_.pop_front();
        inWriteback_ -= length;
    }
    if (sinceFlush_ >= kFlushEvery && !flushing_.load()) {
        StartFlush();
    }
}

void DiskWriteback::StartFlush() {
    if (flusher_.joinable()) {
        flusher_.join();
    }
    sinceFlush_ = 0;
    flushing_ = true;
    try {
        flusher_ = std::thread([this] {
            if (::fdatasync(fd_) != 0) {
                int none = 0;
                error_.compare_exchange_strong(none, errno);
            }
            flushing_ = false;
        });
    } catch (const std::system_error&) {
        flushing_ = false;  // no thread to spare: the flush at the end does it all
    }
}

int DiskWriteback::Finish() {
    if (flusher_.joinable()) {
        flusher_.join();
    }
    return error_.load();
}

}  // namespace kw
