#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <optional>

namespace kw {

// What tells one version of a file from another: every save renames a new file over the old
// one, so the inode changes; the times and size guard against a reused inode number.
struct FileStamp {
    dev_t Device = 0;
    ino_t Inode = 0;
    int64_t Size = 0;
    int64_t ModifiedNs = 0;
    int64_t ChangedNs = 0;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file a path names (following symbolic links), or nothing when there is none.
std::optional<FileStamp> StampOf(const std::filesystem::path& path);
// The stamp of an open file; throws kw::Error when fstat fails.
FileStamp StampOf(int fd);

}  // namespace kw
