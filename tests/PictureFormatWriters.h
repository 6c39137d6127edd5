#pragma once

// Picture files of the kinds the readers take, made with the format libraries themselves, so
// that the readers are checked against files no code of ours wrote.

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kw::test {

struct Rgba {
    uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};

// Pixels row by row, top row first.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels;
};

enum class PngLayout { Grey, GreyAlpha, Palette, Rgb, Rgba };

// Grey layouts take each pixel's red as the grey, scaled down to the depth (exact for grey
// levels that are multiples of 255 / (2^depth - 1)); 16 bits store each sample times 257. A
// palette holds the picture's colours, with a tRNS chunk when one is not opaque.
void WritePng(const std::filesystem::path& path, const RgbaPicture& picture, PngLayout layout,
              int depth, bool interlaced);

// Lossless keeps every pixel exactly (the colour under full transparency included).
void WriteWebp(const std::filesystem::path& path, const RgbaPicture& picture, bool lossless);

// One frame with the picture's colours; a colour of alpha 0 becomes the transparent index.
// An interlaced frame stores every 8th row from 0, every 8th from 4, every 4th from 2, then
// every 2nd from 1.
void WriteGif(const std::filesystem::path& path, const RgbaPicture& picture,
              bool interlaced = false);

// Eight bits a sample, grey (each pixel's red) or RGB, with the libtiff compression scheme.
void WriteTiff(const std::filesystem::path& path, const RgbaPicture& picture, bool grey,
               int compression);
bool TiffHasCodec(int compression);

}  // namespace kw::test
