#pragma once

#include <chrono>
#include <filesystem>

namespace kw {

// An exclusive advisory lock (flock) on the file a path names, held for the object's life.
// Saves replace a file by renaming a new one over it, so after waiting for the lock the path is
// checked to still name the locked file; when it names a newer one, that one is locked instead.
// A path that names no file yet takes no lock. Throws kw::Error when another process holds the
// lock for longer than the wait.
class FileLock {
public:
    explicit FileLock(const std::filesystem::path& path,
                      std::chrono::milliseconds wait = std::chrono::seconds(20));
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool Held() const { return fd_ >= 0; }

private:
    void Acquire(const std::filesystem::path& path, std::chrono::steady_clock::time_point deadline);

    int fd_ = -1;
};

}  // namespace kw
