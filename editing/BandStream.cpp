#include "editing/BandStream.h"

#include <algorithm>
#include <cstring>

#include "base/PixelBuffer.h"
#include "base/TaskControl.h"
#include "codecs/PictureReader.h"
#include "codecs/PictureWriter.h"

namespace kw {
namespace {

size_t StrideOf(const PictureReader& in) {
    return static_cast<size_t>(in.Width()) * 3;
}

}  // namespace

void StreamRows(PictureReader& in, PictureWriter& out,
                const std::function<void(uint8_t* row, int width)>& step,
                const TaskControl* control) {
    const size_t stride = StrideOf(in);
    PixelBuffer band;
    band.ResizeForOverwrite(stride * static_cast<size_t>(std::min(kBandRows, in.Height())));
    for (int first = 0; first < in.Height(); first += kBandRows) {
        const int rows = std::min(kBandRows, in.Height() - first);
        in.ReadRows(rows, band.data(), stride);
        ParallelRows(rows, control, [&](int begin, int end) {
            for (int y = begin; y < end; ++y) {
                step(band.data() + stride * static_cast<size_t>(y), in.Width());
            }
        });
        out.WriteRows(rows, band.data(), stride);
    }
    out.Commit();
}

void StreamConvolution(const IntKernelView& kernel, PictureReader& in, PictureWriter& out,
                       const TaskControl* control) {
    const int height = in.Height();
    const size_t stride = StrideOf(in);
    const BandConvolution convolution(kernel, in.Width(), height);
    int windowRows = 0;
    for (int first = 0; first < height; first += kBandRows) {
        const int end = std::min(height, first + kBandRows);
        windowRows =
            std::max(windowRows, convolution.EndSourceRow(end) - convolution.FirstSourceRow(first));
    }
    // The source rows held: windowFirst .. windowEnd - 1, from the window's start.
    PixelBuffer window;
    window.ResizeForOverwrite(stride * static_cast<size_t>(windowRows));
    PixelBuffer target;
    target.ResizeForOverwrite(stride * static_cast<size_t>(std::min(kBandRows, height)));
    int windowFirst = 0;
    int windowEnd = 0;
    for (int first = 0; first < height; first += kBandRows) {
        const int end = std::min(height, first + kBandRows);
        const int needFirst = convolution.FirstSourceRow(first);
        const int needEnd = convolution.EndSourceRow(end);
        // Rows the band still needs move to the window's start; the new ones are read after.
        const int kept = std::max(0, windowEnd - needFirst);
        if (kept > 0) {
            std::memmove(window.data(), window.data() + stride * size_t(needFirst - windowFirst),
                         stride * static_cast<size_t>(kept));
        }
        in.ReadRows(needEnd - windowEnd, window.data() + stride * static_cast<size_t>(kept),
                    stride);
        windowFirst = needFirst;
        windowEnd = needEnd;
        convolution.Run(window.data(), windowFirst, target.data(), first, end, stride, control);
        out.WriteRows(end - first, target.data(), stride);
    }
    out.Commit();
}

}  // namespace kw
