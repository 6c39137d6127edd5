#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "base/Bitmap24.h"
#include "base/InputFile.h"
#include "base/PixelBuffer.h"

namespace kw {

enum class PictureFileKind { Bmp, Jpeg };

// Opens a picture whatever its name says: tried as BMP first, then as JPEG. Throws kw::Error
// with the message of the format the bytes look like.
Bitmap24 DecodePicture(std::span<const uint8_t> bytes);
Bitmap24 ReadPictureFile(const std::filesystem::path& path);

// What an open file holds, by its first bytes; throws kw::Error for a file too large for a
// picture or of neither kind.
PictureFileKind KindOfPictureFile(const InputFile& file);
// The file's bytes in memory that is not cleared first.
PixelBuffer ReadWholeFile(const InputFile& file);

}  // namespace kw
