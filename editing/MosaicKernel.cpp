/*
 * Pixelates a picture: each box x box tile of the target gets the average of its source window.
 * Window gives a tile's span along one axis, and AverageWindow sums that span. MosaicPixels walks
 * the tiles and spreads the tile rows over ParallelRows. Neighbouring windows never overlap, so
 * each tile row writes only its own target rows.
 */
#include <algorithm>
#include <cstring>

#include "base/TaskControl.h"
#include "editing/ConvolveKernel.h"

namespace kw {
namespace {

// The span of one window along an axis: [first, last] inside the picture, and how far its
// pixel is copied: to the picture's end for the last window.
struct WindowSpan {
    int first;
    int last;
    int fillLast;
};

// With box 3 along 12 pixels, the origins 0, 3, 6 and 9 give the windows 0..1, 2..4, 5..7 and
// 8..10, and the last window also fills 11. Each window starts right after the previous one ends.
WindowSpan Window(int origin, int box, int size) {
    const int to = std::min(size - 1, origin + (box - 1) / 2);
    const bool lastWindow = origin + box >= size;
    return {std::max(0, origin - box / 2), to, lastWindow ? size - 1 : to};
}

const uint8_t* PixelAt(const ConstPixelSpan& s, int x, int y) {
    return s.data + y * s.stride + static_cast<ptrdiff_t>(x) * s.bytesPerPixel;
}

uint8_t* PixelAt(const PixelSpan& s, int x, int y) {
    return s.data + y * s.stride + static_cast<ptrdiff_t>(x) * s.bytesPerPixel;
}

// Sums each colour over the window; every position outside the picture counts the centre.
void AverageWindow(const ConstPixelSpan& source, int box, int ox, const WindowSpan& xs, int oy,
                   const WindowSpan& ys, uint8_t* out) {
    int64_t sum[3] = {0, 0, 0};
    for (int y = ys.first; y <= ys.last; ++y) {
        const uint8_t* p = PixelAt(source, xs.first, y);
        for (int x = xs.first; x <= xs.last; ++x, p += source.bytesPerPixel) {
            sum[0] += p[0];
            sum[1] += p[1];
            sum[2] += p[2];
        }
    }
    const int64_t cells = int64_t{box} * box;
    const int64_t inside = int64_t{xs.last - xs.first + 1} * (ys.last - ys.first + 1);
    const uint8_t* centre = PixelAt(source, ox, oy);
    for (int ch = 0; ch < 3; ++ch) {
        // Positions outside the picture count the source pixel at the origin. At corner (0, 0)
        // with box 3, 4 pixels lie inside, the origin is added 5 more times, and the total is
        // divided by 9, truncating.
        out[ch] = static_cast<uint8_t>((sum[ch] + (cells - inside) * centre[ch]) / cells);
    }
}

}  // namespace

void MosaicPixels(int box, ConstPixelSpan source, PixelSpan target, int width, int height,
                  const TaskControl* control) {
    if (width <= 0 || height <= 0) {
        return;
    }
    // This is height / box rounded up: 10 rows with box 3 give 4 tile rows.
    const int tileRows = (height - 1) / box + 1;
    const int tileColumns = (width - 1) / box + 1;
    const size_t bytes = static_cast<size_t>(target.bytesPerPixel);
    ParallelRows(tileRows, control, [&](int begin, int end) {
        for (int ty = begin; ty < end; ++ty) {
            const int oy = ty * box;
            const WindowSpan ys = Window(oy, box, height);
            for (int tx = 0; tx < tileColumns; ++tx) {
                const int ox = tx * box;
                const WindowSpan xs = Window(ox, box, width);
                uint8_t* origin = PixelAt(target, ox, oy);
                AverageWindow(source, box, ox, xs, oy, ys, origin);
                uint8_t pixel[4];
                // The average is copied to a local first because the fill below writes over origin
                // itself, and memcpy must not copy a block onto itself.
                std::memcpy(pixel, origin, bytes);
                for (int y = ys.first; y <= ys.fillLast; ++y) {
                    uint8_t* p = PixelAt(target, xs.first, y);
                    for (int x = xs.first; x <= xs.fillLast; ++x, p += bytes) {
                        std::memcpy(p, pixel, bytes);
                    }
                }
            }
        }
    });
}

}  // namespace kw
