#pragma once

#include <filesystem>
#include <memory>

#include "base/Bitmap24.h"
#include "codecs/PictureWriter.h"

namespace kw::cli {

enum class PictureKind { Jpeg, Bmp, Png };

// The kind of picture file a name asks for, by its extension in any case: ".jpg" and ".jpeg"
// are JPEG, ".bmp" is BMP, ".png" is PNG, anything else is `otherwise`.
PictureKind OutputKind(const std::filesystem::path& path, PictureKind otherwise);

// A writer of a JPEG of the quality when the name asks for JPEG, of an 8-bit RGB PNG when it
// asks for PNG, else of a 24-bit BMP. The
// file is replaced only once the new one is complete and committed.
std::unique_ptr<PictureWriter> CreateOutputPicture(const std::filesystem::path& path, int width,
                                                   int height, int quality);

// Throws kw::Error for a size that the file the name asks for cannot hold, so that a command
// can refuse it before it computes the picture.
void CheckOutputSize(const std::filesystem::path& path, int64_t width, int64_t height);

// Writes a whole picture through that writer.
void WriteOutputPicture(const std::filesystem::path& path, const Bitmap24& picture, int quality);

}  // namespace kw::cli
