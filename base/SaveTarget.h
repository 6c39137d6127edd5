#pragma once

#include <filesystem>

namespace kw {

// Where a save's bytes go, settled before any of them is written.
struct SaveTarget {
    // The name "-" stands for standard output.
    static bool IsStandardOutput(const std::filesystem::path& path) { return path == "-"; }

    // True for what is not a regular file (standard output, a character device, a FIFO, a
    // terminal) and for a file named through a descriptor (/dev/stdout): it is written in
    // place, after what it holds, and never replaced.
    bool InPlace = false;
    // In place: the name as given. Otherwise the regular file at the end of any symbolic
    // links, which may not exist yet.
    std::filesystem::path Path;
    bool Exists = false;
};

// Follows symbolic links as the save will, checks that an existing file may be written by
// this user (a write-protected file is never replaced, whoever owns the folder), and throws
// kw::Error naming the path as given when either fails. A link inside a folder that everyone
// may write and only owners may delete from (sticky, like /tmp) is followed only when it
// belongs to the user or to the folder's owner, as the kernel's protected-symlinks rule does,
// so that a link planted there cannot turn a save onto another file.
SaveTarget ResolveSaveTarget(const std::filesystem::path& path);

}  // namespace kw
