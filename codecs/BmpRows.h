#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "base/Bitmap24.h"
#include "base/BmpFormat.h"

namespace kw {

// How a BMP file holds its picture, as its headers tell.
struct BmpLayout {
    int64_t width = 0;
    int64_t height = 0;
    bool topDown = false;
    BmpFormat format;
    std::array<uint32_t, 3> masks = {};  // red, green, blue; meaningful for 16 and 32 bits
    size_t pixelOffset = 0;
    size_t stride = 0;

    // Offset in the file of the row that holds picture row y (0 is the top row).
    uint64_t RowOffset(int64_t y) const {
        return pixelOffset + stride * static_cast<uint64_t>(topDown ? y : height - 1 - y);
    }
};

// The most of a file's start that ReadBmpLayout needs: the largest headers and palette.
inline constexpr size_t kBmpHeadBytes = 4096;
// The largest file a picture of Bitmap24::kMaxPixels can need, plus room for headers.
inline constexpr uint64_t kMaxBmpFileBytes =
    static_cast<uint64_t>(Bitmap24::kMaxPixels) * 4 + (1 << 20);

// Reads the headers from the file's first bytes (all of them, or at least kBmpHeadBytes) and
// checks them against the file's size. Throws kw::Error for anything damaged or unsupported.
BmpLayout ReadBmpLayout(std::span<const uint8_t> head, uint64_t fileSize);

// Bytes of one file row, padding to four bytes included.
size_t BmpRowStride(int64_t width, int bitsPerPixel);

// Turns file rows into 24-bit picture rows. A 24-bit file row is the picture row plus padding
// and needs no decoding at all.
class BmpRowDecoder {
public:
    explicit BmpRowDecoder(const BmpLayout& layout);
    bool Verbatim() const { return kind_ == Kind::Verbatim; }
    void Decode(const uint8_t* fileRow, uint8_t* out) const;

private:
    enum class Kind { Verbatim, Paletted, Direct32, Masked };
    class Channel {
    public:
        explicit Channel(uint32_t mask);
        uint8_t operator()(uint32_t pixel) const;

    private:
        uint8_t Scale(uint32_t v) const;
        uint32_t mask_;
        int shift_;
        uint32_t max_;
        std::vector<uint8_t> table_;
    };
    void DecodePaletted(const uint8_t* src, uint8_t* dst) const;

    Kind kind_;
    int width_;
    int bits_;
    size_t colors_ = 0;
    std::array<uint8_t, 256 * 3> bgr_ = {};
    std::array<Channel, 3> channels_;  // blue, green, red
};

// The headers of a file for a picture of the size in the format, up to the first pixel.
// Throws kw::Error when the picture cannot be written as BMP.
std::vector<uint8_t> BmpHeaderBytes(int width, int height, const BmpFormat& format);

// Turns 24-bit picture rows into file rows of the format, padding included. Palette formats
// map every pixel to the nearest entry (exact for pictures read from a file).
class BmpRowEncoder {
public:
    BmpRowEncoder(const BmpFormat& format, int width);
    bool Verbatim() const { return bits_ == 24; }
    size_t Stride() const { return stride_; }
    void Encode(const uint8_t* row, uint8_t* fileRow);

private:
    uint8_t IndexOf(const uint8_t* bgr);
    uint8_t Nearest(uint32_t rgb) const;

    static constexpr int kCacheBits = 12;
    int width_;
    int bits_;
    size_t stride_;
    std::vector<uint32_t> palette_;
    std::unordered_map<uint32_t, uint8_t> exact_;
    std::vector<uint64_t> cache_;
    std::array<std::array<uint32_t, 256>, 3> channels_ = {};  // blue, green, red
};

}  // namespace kw
