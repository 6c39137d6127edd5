/*
 * Sizes, fills, copies and compares pictures of 3-byte pixels. Every resize passes
 * CheckPictureSize before the byte count width x height x 3 is computed. SetSize zeroes the new
 * bytes, while SetSizeForOverwrite, and so ForOverwrite, leaves them for the caller to write.
 */
#include "base/Bitmap24.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/Error.h"

namespace kw {

void CheckPictureSize(int64_t width, int64_t height) {
    if (width < 0 || height < 0) {
        throw Error("Недопустимый размер изображения: " + std::to_string(width) + " x " +
                    std::to_string(height));
    }
    // Dividing instead of multiplying cannot overflow: a width of 20000 allows 120000000 / 20000 =
    // 6000 rows, so a height of 6001 is refused. A zero width skips the division and passes any
    // height.
    if (width > 0 && height > Bitmap24::kMaxPixels / width) {
        throw Error(PictureTooLargeText(width, height));
    }
}

std::string PictureTooLargeText(int64_t width, int64_t height) {
    return "Изображение слишком велико: " + std::to_string(width) + " x " + std::to_string(height);
}

Bitmap24::Bitmap24(int width, int height) {
    SetSize(width, height);
}

Bitmap24 Bitmap24::ForOverwrite(int width, int height) {
    Bitmap24 picture;
    picture.SetSizeForOverwrite(width, height);
    return picture;
}

void Bitmap24::SetSize(int width, int height) {
    CheckPictureSize(width, height);
    width_ = width;
    height_ = height;
    pixels_.Assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
}

void Bitmap24::SetSizeForOverwrite(int width, int height) {
    CheckPictureSize(width, height);
    width_ = width;
    height_ = height;
    pixels_.ResizeForOverwrite(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
}

void Bitmap24::Fill(uint8_t blue, uint8_t green, uint8_t red) {
    // When all three channels are equal every byte is the same, so one memset does it; otherwise
    // the first row is built pixel by pixel and copied down to the others.
    if (blue == green && green == red) {
        if (!pixels_.empty()) {
            std::memset(pixels_.data(), blue, pixels_.size());
        }
        return;
    }
    if (pixels_.empty()) {
        return;
    }
    uint8_t* const first = Row(0);
    for (size_t i = 0; i < Stride(); i += 3) {
        first[i] = blue;
        first[i + 1] = green;
        first[i + 2] = red;
    }
    for (int y = 1; y < height_; ++y) {
        std::memcpy(Row(y), Row(0), Stride());
    }
}

void Bitmap24::CopyRect(const Bitmap24& src, int srcX, int srcY, int w, int h, int dstX, int dstY) {
    // Clip against both bitmaps, moving both corners together.
    const int leftCut = std::max({0, -srcX, -dstX});
    const int topCut = std::max({0, -srcY, -dstY});
    // Each cut moves both corners by the same amount: srcX -2 and dstX 5 give leftCut 2, so
    // copying starts at srcX 0 and dstX 7 with w two smaller.
    srcX += leftCut;
    dstX += leftCut;
    srcY += topCut;
    dstY += topCut;
    // Then w is also bounded by the room right of each corner, and h likewise below it; zero or
    // less means the rectangles do not overlap.
    w = std::min({w - leftCut, src.width_ - srcX, width_ - dstX});
    h = std::min({h - topCut, src.height_ - srcY, height_ - dstY});
    if (w <= 0 || h <= 0) {
        return;
    }
    for (int y = 0; y < h; ++y) {
        std::memcpy(Row(dstY + y) + 3 * static_cast<size_t>(dstX),
                    src.Row(srcY + y) + 3 * static_cast<size_t>(srcX), 3 * static_cast<size_t>(w));
    }
}

bool Bitmap24::SamePixels(const Bitmap24& other) const {
    return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_;
}

}  // namespace kw
