#include "editing/BandStream.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>

#include "base/PixelBuffer.h"
#include "base/TaskControl.h"
#include "base/WorkerPool.h"
#include "codecs/PictureReader.h"
#include "codecs/PictureWriter.h"

namespace kw {
namespace {

// The source rows that target rows first .. end - 1 need.
struct RowRange {
    int first;
    int end;
};

// Turns the source rows of one band (window, from row windowFirst on) into target rows
// first .. end - 1, in the window or at target, and returns where they are.
using BandWork = std::function<const uint8_t*(uint8_t* window, int windowFirst, int first, int end,
                                              uint8_t* target)>;

// Bands of about this many bytes stay in the processor's caches from the read that brings
// them through the work to the write that takes them; 128 rows of a wide picture did not.
constexpr size_t kBandBytes = size_t{512} << 10;

// Rows of a band for rows of `stride` bytes, at least `atLeast` (for a kernel's reach, so
// that the rows each window shares with the last stay a small part of it).
int BandRows(size_t stride, int atLeast) {
    const auto byBytes = static_cast<int>(std::min<size_t>(kBandBytes / stride, kBandRows));
    return std::max({byBytes, atLeast, 16});
}

// Moves the picture through bands of bandRows target rows, each worked on from a window of
// the source rows it needs, and commits the writer. While one band is worked on and written,
// the next band's window is filled on another thread: the rows both windows share are copied
// over, the new ones read. Reading never runs beside another read, so the reader needs no lock.
// The work gets targetRows rows of its own for its results.
void RunBands(PictureReader& in, PictureWriter& out, int bandRows, int targetRows,
              const std::function<RowRange(int, int)>& need, const BandWork& work) {
    const int height = in.Height();
    const size_t stride = static_cast<size_t>(in.Width()) * 3;
    int windowRows = 0;
    for (int first = 0; first < height; first += bandRows) {
        const RowRange r = need(first, std::min(height, first + bandRows));
        windowRows = std::max(windowRows, r.end - r.first);
    }
    // Both windows and the target in one piece of huge pages: a few hundred page faults fewer.
    const size_t windowBytes = stride * static_cast<size_t>(windowRows);
    PixelBuffer memory;
    memory.ResizeOnHugePages(2 * windowBytes + stride * static_cast<size_t>(targetRows));
    const std::array<uint8_t*, 2> windows{memory.data(), memory.data() + windowBytes};
    uint8_t* const target = memory.data() + 2 * windowBytes;
    const auto rowAt = [&](uint8_t* w, int index) {
        return w + stride * static_cast<size_t>(index);
    };
    // Fills `into` with the rows of next, given the window `from` that holds the rows of held.
    const auto fill = [&](uint8_t* into, RowRange next, uint8_t* from, RowRange held) {
        const int shared = std::max(0, held.end - next.first);
        if (shared > 0) {
            std::memcpy(into, rowAt(from, next.first - held.first),
                        stride * static_cast<size_t>(shared));
        }
        in.ReadRows(next.end - next.first - shared, rowAt(into, shared), stride);
    };
    RowRange held = need(0, std::min(height, bandRows));
    fill(windows[0], held, windows[1], {0, 0});
    for (int first = 0, current = 0; first < height; first += bandRows, current ^= 1) {
        const int end = std::min(height, first + bandRows);
        RowRange next{0, 0};
        if (end < height) {
            next = need(end, std::min(height, end + bandRows));
        }
        WorkerPool::Joined ahead(end < height
                                     ? WorkerPool::Shared().Start([&, next, held, current] {
                                           fill(windows[current ^ 1], next, windows[current], held);
                                       })
                                     : nullptr);
        const uint8_t* rows = work(windows[current], held.first, first, end, target);
        out.WriteRows(end - first, rows, stride);
        ahead.Wait();
        held = next;
    }
    out.Commit();
}

}  // namespace

void StreamRows(PictureReader& in, PictureWriter& out,
                const std::function<void(uint8_t* row, int width)>& step,
                const TaskControl* control) {
    const size_t stride = static_cast<size_t>(in.Width()) * 3;
    RunBands(
        in, out, BandRows(stride, 0), 0,
        [](int first, int end) {
            return RowRange{first, end};
        },
        [&](uint8_t* window, int, int first, int end, uint8_t*) {
            ParallelRows(end - first, control, [&](int begin, int stop) {
                for (int y = begin; y < stop; ++y) {
                    step(window + stride * static_cast<size_t>(y), in.Width());
                }
            });
            return window;
        });
}

void StreamConvolution(const IntKernelView& kernel, PictureReader& in, PictureWriter& out,
                       const TaskControl* control) {
    const size_t stride = static_cast<size_t>(in.Width()) * 3;
    BandConvolution convolution(kernel, in.Width(), in.Height());
    const int bandRows = BandRows(stride, 2 * (kernel.height - 1));
    RunBands(
        in, out, bandRows, std::min(bandRows, in.Height()),
        [&](int first, int end) {
            return RowRange{convolution.FirstSourceRow(first), convolution.EndSourceRow(end)};
        },
        [&](uint8_t* window, int windowFirst, int first, int end, uint8_t* target) {
            convolution.Run(window, windowFirst, target, first, end, stride, control);
            return static_cast<const uint8_t*>(target);
        });
}

}  // namespace kw
