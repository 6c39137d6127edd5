#pragma once

#include <sys/uio.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

#include "base/ChannelOutput.h"
#include "base/DiskWriteback.h"
#include "base/FileStamp.h"
#include "base/SaveTarget.h"
#include "base/TempFile.h"

namespace kw {

// What a save does when its name holds a file by the time the new one is complete.
enum class ExistingFile { Replace, Keep };

// A file being replaced so that its name only ever holds the old or the complete new content:
// the bytes go to a temporary file beside it (in any order, at any offset), and Commit()
// flushes it and renames it over the target. A symbolic link is written through to the file
// it names; a new file gets mode 0666 less the umask, a replaced one keeps its mode; a file
// this user may not write is refused before anything is written. Temporary files that killed
// saves left in that folder are removed first. Without Commit() the temporary file goes and
// the target stays untouched. What is not a regular file (standard output as "-", a device,
// a FIFO) is written in place instead, on Commit(). Errors name the path as given.
class AtomicFile {
public:
    explicit AtomicFile(const std::filesystem::path& path,
                        ExistingFile existing = ExistingFile::Replace);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Sets the disk space of a file of that many bytes aside at once, where the file system
    // can; a file written shorter is cut to what was written before it is flushed.
    void Reserve(uint64_t size);
    // Write at the offset; throw kw::Error when not every byte could be written. Large writes
    // are sent to the disk as they come, so that the flush at the end waits for little.
    void WriteAt(uint64_t offset, std::span<const uint8_t> bytes);
    void WriteAt(uint64_t offset, std::span<iovec> parts);
    // Puts the complete file on the disk without naming it yet, so that a set of files can
    // all be made durable before any of them takes its name; Commit() does it when not done.
    void Flush();
    // Returns the stamp of the file just written. With ExistingFile::Keep, throws
    // kw::FileExistsError when the name was taken meanwhile, and the new file goes.
    FileStamp Commit();

private:
    int Fd() const { return temp_ ? temp_->Fd() : channel_->ScratchFd(); }
    void Publish();

    std::filesystem::path path_;
    SaveTarget target_;
    ExistingFile existing_;
    std::optional<TempFile> temp_;
    std::optional<ChannelOutput> channel_;
    bool flushed_ = false;
    uint64_t reserved_ = 0;
    uint64_t end_ = 0;  // past the last byte written
    // After the temporary file, so that it is done with the file before the file is closed.
    std::optional<DiskWriteback> writeback_;
};

}  // namespace kw
