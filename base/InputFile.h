#pragma once

#include <sys/uio.h>

#include <cstdint>
#include <filesystem>
#include <span>

namespace kw {

// A regular file opened for reading at any offset, so that a reader can put its bytes
// straight where they belong (picture rows, a small band buffer) instead of into one
// file-sized buffer first. Errors name the file as the user gave it.
class InputFile {
public:
    // Throws kw::Error for a missing file, one that cannot be opened, or anything that is not
    // a regular file (a folder has no bytes, and a FIFO would wait for a writer for good).
    explicit InputFile(const std::filesystem::path& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    uint64_t Size() const { return size_; }
    const std::filesystem::path& Path() const { return path_; }

    // Fills the bytes from the offset on; throws kw::Error when the file ends first.
    void ReadAt(uint64_t offset, std::span<uint8_t> bytes) const;
    // The same into several places at once, read one after the other from the offset.
    void ReadAt(uint64_t offset, std::span<iovec> parts) const;

private:
    std::filesystem::path path_;
    int fd_ = -1;
    uint64_t size_ = 0;
};

}  // namespace kw
