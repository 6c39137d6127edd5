#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/BmpFormat.h"
#include "base/PixelBuffer.h"

namespace kw {

// A 24-bit picture: three bytes per pixel in the order blue, green, red, rows top to bottom,
// each row exactly 3 x width bytes. Sizes are checked against kMaxPixels so that no header
// from outside can make us allocate what it claims.
class Bitmap24 {
public:
    static constexpr int64_t kMaxPixels = 120'000'000;

    Bitmap24() = default;
    Bitmap24(int width, int height);  // black
    // A picture whose bytes are undefined, for a producer that writes every one of them.
    static Bitmap24 ForOverwrite(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    size_t Stride() const { return static_cast<size_t>(width_) * 3; }

    uint8_t* Data() { return pixels_.data(); }
    const uint8_t* Data() const { return pixels_.data(); }
    uint8_t* Row(int y) { return pixels_.data() + Stride() * static_cast<size_t>(y); }
    const uint8_t* Row(int y) const { return pixels_.data() + Stride() * static_cast<size_t>(y); }
    size_t ByteSize() const { return pixels_.size(); }

    // Resizes and clears to black; throws kw::Error for a negative or too large size.
    void SetSize(int width, int height);
    // Resizes like SetSize but leaves the bytes undefined: the caller must write all of them.
    void SetSizeForOverwrite(int width, int height);
    void Fill(uint8_t blue, uint8_t green, uint8_t red);
    // Copies the w x h rectangle at (srcX, srcY) of src to (dstX, dstY); parts outside either
    // bitmap are left out.
    void CopyRect(const Bitmap24& src, int srcX, int srcY, int w, int h, int dstX, int dstY);

    const BmpFormat& Format() const { return format_; }
    void SetFormat(BmpFormat format) { format_ = std::move(format); }

    // Same size and pixels; the remembered file format does not take part.
    bool SamePixels(const Bitmap24& other) const;

private:
    int width_ = 0;
    int height_ = 0;
    PixelBuffer pixels_;
    BmpFormat format_;
};

// Throws kw::Error unless 0 <= width, height and width x height <= kMaxPixels.
void CheckPictureSize(int64_t width, int64_t height);
// The words of that error for a picture too large, for every limit of a size.
std::string PictureTooLargeText(int64_t width, int64_t height);

}  // namespace kw
