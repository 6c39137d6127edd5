#pragma once

#include <filesystem>
#include <string>

namespace kw {

// A new file with a short random name (".kardwerk-XXXXXX.tmp") in a folder, created with mode
// 0666 so that the umask applies, and locked (flock) for as long as the object lives. The lock
// tells a live save's file from one a killed save left behind: RemoveStale deletes only
// unlocked files of this pattern. Removed again unless Commit() was called.
class TempFile {
public:
    explicit TempFile(const std::filesystem::path& folder);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int Fd() const { return fd_; }
    const std::filesystem::path& Path() const { return path_; }
    // The file was renamed to its final name: leave it there.
    void Commit() { committed_ = true; }

    // Deletes the temporary files of this pattern (and the ".NAME.kardwerk-part" files of
    // older exports) in the folder that no process holds any more and that have not changed
    // for a while (a new one is locked right after it is created).
    static void RemoveStale(const std::filesystem::path& folder);

private:
    std::filesystem::path path_;
    int fd_ = -1;
    bool committed_ = false;
};

}  // namespace kw
