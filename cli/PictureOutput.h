#pragma once

#include <filesystem>

#include "card/Bitmap24.h"

namespace kw::cli {

// Writes the picture as JPEG of the quality when the name ends in .jpg (any case), else as a
// 24-bit BMP. The file is replaced only once the new one is complete.
void WriteOutputPicture(const std::filesystem::path& path, Bitmap24& picture, int quality);

}  // namespace kw::cli
