#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kw {

struct TaskControl;

namespace convolve {
class PlanStorage;
}

// An integer convolution kernel: width x height weights row by row, the first row being the
// top row of the neighbourhood as seen in the picture. Its columns cover the horizontal
// offsets -(width / 2) .. (width - 1) / 2, its rows the vertical ones likewise.
struct IntKernelView {
    int width = 0;
    int height = 0;
    const int32_t* weights = nullptr;
    int32_t divisor = 1;
    int32_t bias = 0;
};

// Pixels in memory: blue, green, red and, with 4 bytes per pixel, a fourth byte. The stride
// is signed, so that a top-down picture can be walked from its bottom row.
struct PixelSpan {
    uint8_t* data = nullptr;
    ptrdiff_t stride = 0;
    int bytesPerPixel = 4;
};
struct ConstPixelSpan {
    const uint8_t* data = nullptr;
    ptrdiff_t stride = 0;
    int bytesPerPixel = 4;
};

// Which vector unit the convolution uses; every level gives the same bytes.
enum class SimdLevel { Sse2, Avx2 };

// The best level this processor runs.
SimdLevel BestSimdLevel();

// Convolves a picture (rows in memory order, the picture's bottom row first; 3 or 4 bytes per
// pixel) into another of the same size. Per pixel and colour the sum
// of weight x neighbour is taken in 32-bit two's-complement arithmetic, a neighbour outside
// the picture counting as the centre pixel; the byte is the sum divided by the divisor
// (truncated toward zero) plus the bias, clamped to 0..255. A fourth target byte is kept.
// Throws kw::Error for a divisor of 0 and Cancelled when the control cancels.
void ConvolvePixels(const IntKernelView& kernel, ConstPixelSpan source, PixelSpan target, int width,
                    int height, const TaskControl* control, SimdLevel level = BestSimdLevel());

// Averages box x box windows centred on the pixels whose column and memory row are multiples
// of box, a neighbour outside the picture counting as that centre; the whole target pixel at
// the centre (with its own fourth byte) then fills the window's part inside the picture.
// Columns and rows beyond the last window take the nearest window's pixel. box >= 1.
void MosaicPixels(int box, ConstPixelSpan source, PixelSpan target, int width, int height,
                  const TaskControl* control);

// The same convolution of a 3-byte-per-pixel picture of width x height that is read and
// written a band of rows at a time, top row first: each band of target rows is computed from
// the source rows around it, with the picture's own borders. Throws kw::Error for a divisor
// of 0.
class BandConvolution {
public:
    BandConvolution(const IntKernelView& kernel, int width, int height);
    ~BandConvolution();
    BandConvolution(const BandConvolution&) = delete;
    BandConvolution& operator=(const BandConvolution&) = delete;

    // The source rows that target rows first .. end - 1 need: FirstSourceRow(first) up to
    // EndSourceRow(end), inside the picture.
    int FirstSourceRow(int first) const;
    int EndSourceRow(int end) const;
    // Target rows first .. end - 1 (the band at target) from the source rows from sourceFirst
    // on (at source); both bands' rows are `stride` bytes apart. Split across the threads.
    void Run(const uint8_t* source, int sourceFirst, uint8_t* target, int first, int end,
             size_t stride, const TaskControl* control);

private:
    class Scratches;

    std::unique_ptr<convolve::PlanStorage> storage_;
    std::unique_ptr<Scratches> scratches_;
    int height_;
    SimdLevel level_;
};

}  // namespace kw
