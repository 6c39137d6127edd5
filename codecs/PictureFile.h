#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "base/Bitmap24.h"
#include "base/InputFile.h"
#include "base/PixelBuffer.h"

namespace kw {

enum class PictureFileKind { Bmp, Jpeg, Png, Webp, Gif, Tiff };

// Opens a picture whatever its name says, as the kind its first bytes tell: BMP, JPEG (turned
// as its Exif orientation says), PNG, WebP, GIF or TIFF. Throws kw::Error with the message of
// the format the bytes look like.
Bitmap24 DecodePicture(std::span<const uint8_t> bytes);
Bitmap24 ReadPictureFile(const std::filesystem::path& path);
// The same for bytes of a kind already told.
Bitmap24 DecodePictureOfKind(PictureFileKind kind, std::span<const uint8_t> bytes);

// Writes a picture as PNG when the name ends in ".png" (in any case), else as BMP in the
// picture's own format; the file is replaced atomically.
void WritePictureFile(const std::filesystem::path& path, const Bitmap24& picture);

// The kinds of picture file read here, each with the name patterns its files usually have
// ("*.jpg *.jpeg"), for the file choosers.
struct PictureFileType {
    std::string_view Name;
    std::string_view Patterns;
};
std::span<const PictureFileType> ReadablePictureTypes();

// True for a name ending in ".png" in any case.
bool NamesPngFile(const std::filesystem::path& path);

// What an open file holds, by its first bytes; throws kw::Error for a file too large for a
// picture or of no kind read here.
PictureFileKind KindOfPictureFile(const InputFile& file);
// The file's bytes in memory that is not cleared first.
PixelBuffer ReadWholeFile(const InputFile& file);

}  // namespace kw
