/*
 * Takes an exclusive flock on whatever file a path names, polling every 20 ms until a deadline
 * that is fixed once in the constructor, so reopening after a replaced file still spends the same
 * total wait. After each lock it compares the device and inode of the path with those of the open
 * descriptor; a mismatch closes the descriptor and starts over on the new file.
 */
#include "base/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>

#include "base/Error.h"
#include "base/FileStamp.h"
#include "base/SystemErrorText.h"

namespace kw {
namespace {

constexpr auto kPoll = std::chrono::milliseconds(20);

// True once fd holds the lock and the path still names the same file.
bool LockedCurrent(int fd, const std::filesystem::path& path) {
    const std::optional<FileStamp> named = StampOf(path);
    const FileStamp locked = StampOf(fd);
    return named && named->Device == locked.Device && named->Inode == locked.Inode;
}

}  // namespace

FileLock::FileLock(const std::filesystem::path& path, std::chrono::milliseconds wait) {
    try {
        Acquire(path, std::chrono::steady_clock::now() + wait);
    } catch (...) {
        // A throwing constructor gets no destructor call, so the descriptor is closed here.
        if (fd_ >= 0) {
            ::close(fd_);
        }
        throw;
    }
}

void FileLock::Acquire(const std::filesystem::path& path,
                       std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        // O_NONBLOCK keeps the open of a FIFO from waiting for a writer.
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd_ < 0) {
            if (errno == ENOENT) {
                // No file, no lock: fd_ stays -1 and Held is false. This also ends the loop when
                // the file was removed while we waited.
                return;
            }
            throw Error("Невозможно открыть файл \"" + path.string() +
                        "\": " + SystemErrorText(errno));
        }
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                throw Error("Невозможно заблокировать файл \"" + path.string() +
                            "\": " + SystemErrorText(errno));
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                throw Error("Файл \"" + path.string() +
                            "\" занят другой программой, которая его изменяет; повторите позже");
            }
            std::this_thread::sleep_for(kPoll);
        }
        if (LockedCurrent(fd_, path)) {
            return;
        }
        ::close(fd_);  // replaced while we waited: lock the file that is there now
        fd_ = -1;
    }
}

FileLock::~FileLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace kw
