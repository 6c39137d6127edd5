#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace kw {

// A picture file read a band of rows at a time, top row first, so that a command that needs
// only a few rows at once never holds the whole picture.
class PictureReader {
public:
    virtual ~PictureReader() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // The next count rows (no more than are left), to rows `stride` bytes apart.
    virtual void ReadRows(int count, uint8_t* out, size_t stride) = 0;
};

// Opens a picture file of any kind ReadPictureFile reads, whatever its name says, and gives the
// same pixels; throws kw::Error as ReadPictureFile does.
std::unique_ptr<PictureReader> OpenPictureReader(const std::filesystem::path& path);

}  // namespace kw
