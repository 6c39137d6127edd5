#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

#include "base/Bitmap24.h"

namespace kw {

// Opens a picture whatever its name says: tried as BMP first, then as JPEG. Throws kw::Error
// with the message of the format the bytes look like.
Bitmap24 DecodePicture(std::span<const uint8_t> bytes);
Bitmap24 ReadPictureFile(const std::filesystem::path& path);

}  // namespace kw
