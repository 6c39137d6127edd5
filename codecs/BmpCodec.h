#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "base/Bitmap24.h"

namespace kw {

// Decodes a Windows BMP file (BITMAPFILEHEADER + BITMAPINFOHEADER or a later V4/V5 header;
// 1, 4, 8, 16, 24, 32 bits per pixel; bottom-up and top-down; BI_RGB and BI_BITFIELDS) into a
// 24-bit bitmap whose Format() remembers the file's pixel format. Throws kw::Error with a clear
// message for anything damaged or unsupported; never reads outside `bytes`, never allocates
// more than the pixels that the file really holds.
Bitmap24 DecodeBmp(std::span<const uint8_t> bytes);

// Encodes the bitmap as a BMP file in its Format(): 24 bits per pixel by default; palette
// formats map every pixel to the nearest palette entry (exact for pictures read from a file).
std::vector<uint8_t> EncodeBmp(const Bitmap24& bitmap);

// Whole-file helpers; the writer replaces the target atomically.
Bitmap24 ReadBmpFile(const std::filesystem::path& path);
void WriteBmpFile(const std::filesystem::path& path, const Bitmap24& bitmap);

}  // namespace kw
