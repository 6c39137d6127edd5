#pragma once

#include <sys/uio.h>

#include <cstdint>
#include <filesystem>
#include <span>

#include "base/FileStamp.h"
#include "base/TempFile.h"

namespace kw {

// A file being replaced so that its name only ever holds the old or the complete new content:
// the bytes go to a temporary file beside it (in any order, at any offset), and Commit()
// flushes it and renames it over the target. A symbolic link is written through to the file
// it names; a new file gets mode 0666 less the umask, a replaced one keeps its mode. Temporary
// files that killed saves left in that folder are removed first. Without Commit() the
// temporary file goes and the target stays untouched. Errors name the path as given.
class AtomicFile {
public:
    explicit AtomicFile(const std::filesystem::path& path);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Write at the offset; throw kw::Error when not every byte could be written.
    void WriteAt(uint64_t offset, std::span<const uint8_t> bytes);
    void WriteAt(uint64_t offset, std::span<iovec> parts);
    // Returns the stamp of the file just written.
    FileStamp Commit();

private:
    std::filesystem::path path_;
    std::filesystem::path target_;
    TempFile temp_;
};

}  // namespace kw
