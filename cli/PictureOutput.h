#pragma once

#include <filesystem>

#include "base/Bitmap24.h"

namespace kw::cli {

enum class PictureKind { Jpeg, Bmp };

// The kind of picture file a name asks for, by its extension in any case: ".jpg" and ".jpeg"
// are JPEG, ".bmp" is BMP, anything else is `otherwise`.
PictureKind OutputKind(const std::filesystem::path& path, PictureKind otherwise);

// Writes the picture as JPEG of the quality when the name asks for JPEG, else as a 24-bit BMP.
// The file is replaced only once the new one is complete.
void WriteOutputPicture(const std::filesystem::path& path, Bitmap24& picture, int quality);

}  // namespace kw::cli
