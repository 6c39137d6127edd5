#pragma once

#include <cstddef>
#include <cstdint>
#include "base/Bitmap24.h"
#include "base/PixelBuffer.h"

namespace kw {

struct TaskControl;

// A 32-bit pixel buffer: four bytes per pixel (blue, green, red, and a fourth byte that no
// operation reads as colour), rows without padding, the BOTTOM row of the picture first.
// Row(j) is the j-th row in memory order, so Row(0) is the picture's bottom row; the
// transform's y axis and the mosaic's tiles depend on that order.
class Bitmap32 {
public:
    Bitmap32() = default;
    Bitmap32(int width, int height);  // all bytes 0
    // A buffer whose bytes are undefined, for a producer that writes every one of them.
    static Bitmap32 ForOverwrite(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    size_t Stride() const { return static_cast<size_t>(width_) * 4; }

    uint8_t* Data() { return pixels_.data(); }
    const uint8_t* Data() const { return pixels_.data(); }
    uint8_t* Row(int j) { return pixels_.data() + Stride() * static_cast<size_t>(j); }
    const uint8_t* Row(int j) const { return pixels_.data() + Stride() * static_cast<size_t>(j); }
    uint8_t* Pixel(int x, int j) { return Row(j) + 4 * static_cast<size_t>(x); }
    const uint8_t* Pixel(int x, int j) const { return Row(j) + 4 * static_cast<size_t>(x); }
    size_t ByteSize() const { return pixels_.size(); }

    // Resizes and sets every byte to 0; throws kw::Error for a negative or too large size
    // (the limits of Bitmap24).
    void SetSize(int width, int height);

    bool operator==(const Bitmap32&) const = default;

private:
    int width_ = 0;
    int height_ = 0;
    PixelBuffer pixels_;
};

// Conversions between the 24-bit top-down and the 32-bit bottom-up layouts. The fourth byte
// of a converted pixel is 0; going back it is dropped. Rows are converted in parallel.
Bitmap32 ToBitmap32(const Bitmap24& picture, const TaskControl* control = nullptr);
Bitmap24 ToBitmap24(const Bitmap32& picture, const TaskControl* control = nullptr);

// Sizes the target to width x height (all bytes 0) and returns its pixel memory, bottom row
// first, or nullptr when the target is empty.
uint8_t* PrepareTarget(Bitmap32& target, int width, int height);

// Read access to a picture as a 32-bit bottom-up buffer: a Bitmap32 is used in place, a
// Bitmap24 is converted into a buffer that this object owns.
class Bitmap32Source {
public:
    explicit Bitmap32Source(const Bitmap32& picture);
    explicit Bitmap32Source(const Bitmap24& picture, const TaskControl* control = nullptr);
    Bitmap32Source(const Bitmap32Source&) = delete;
    Bitmap32Source& operator=(const Bitmap32Source&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    const uint8_t* Pixels() const { return pixels_; }
    bool OwnsPixels() const { return !copy_.Empty(); }
    // False when the picture has no pixels.
    bool Valid() const { return pixels_ != nullptr; }

private:
    Bitmap32 copy_;
    int width_ = 0;
    int height_ = 0;
    const uint8_t* pixels_ = nullptr;
};

}  // namespace kw
