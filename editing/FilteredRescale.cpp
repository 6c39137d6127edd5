/*
 * Resizes a 24-bit picture with a separable resampling kernel in two passes. The horizontal pass
 * fills an intermediate picture as wide as the result and as tall as the source. The vertical pass
 * then mixes that picture's rows into the result. ComputeContributors lists, for each output
 * pixel, the source indices (reflected at the edges) and their float weights, stored flat and cut
 * up by Start offsets. Source rows arrive through a band callback, in row order: a picture in
 * memory is one band, while a PictureReader is read kBandRows at a time. Both passes split their
 * rows across threads and use the AVX2 routines when the processor has them.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/PixelBuffer.h"
#include "base/TaskControl.h"
#include "codecs/PictureReader.h"
#include "editing/BandStream.h"
#include "editing/RescalePasses.h"
#include "editing/SimdFloat.h"

namespace kw {
namespace rescale {

using simd::v8f;

// Lays the rows out so that one source pixel of all kBlockRows rows is contiguous. Pixel j starts
// at j x kBlockStride, and row r's three channels sit at offset r x 3 within it. This lets
// BlockRows weight a pixel of every row with a few vector loads.
void LoadBlock(const uint8_t* const* rows, int width, float* block) {
    for (int r = 0; r < kBlockRows; ++r) {
        float* out = block + r * 3;
        for (int j = 0; j < width; ++j) {
            for (int c = 0; c < 3; ++c) {
                out[j * kBlockStride + c] = rows[r][3 * j + c];
            }
        }
    }
}

// For each output column, accumulates weight x block stretch over the column's contributors. The
// sums are kept in three vectors of eight floats, which span all rows and channels of the block.
// They are rounded to bytes and only the first `rows` rows are stored. A short last block
// therefore writes nothing past the picture.
void BlockRows(const float* block, const ContributorTable& columns, int dw, uint8_t* const* outRows,
               int rows) {
    for (int i = 0; i < dw; ++i) {
        v8f sums[3] = {};
        for (int n = columns.Start[i]; n < columns.Start[i + 1]; ++n) {
            const float* p = block + static_cast<size_t>(columns.Pixel[n]) * kBlockStride;
            const v8f weight = simd::Broadcast(columns.Weight[n]);
            for (int q = 0; q < 3; ++q) {
                sums[q] += simd::LoadFloats(p + 8 * q) * weight;
            }
        }
        // Results in the same r x 3 + c order as the block.
        int32_t bytes[kBlockStride];
        for (int q = 0; q < 3; ++q) {
            simd::StoreInts(bytes + 8 * q, simd::RoundToByte(sums[q]));
        }
        for (int r = 0; r < rows; ++r) {
            uint8_t* out = outRows[r] + 3 * static_cast<size_t>(i);
            for (int c = 0; c < 3; ++c) {
                out[c] = static_cast<uint8_t>(bytes[r * 3 + c]);
            }
        }
    }
}

// Mixes count input rows into one output row, byte by byte. No channel separation is needed,
// because each byte is only ever mixed with the bytes at the same offset in the other rows. Eight
// bytes are done per vector, and the tail of fewer than eight bytes is done one at a time.
void ColumnsRow(const uint8_t* const* rows, const float* weights, int count, uint8_t* out,
                int bytes) {
    int x = 0;
    for (; x + 8 <= bytes; x += 8) {
        v8f sum = {};
        for (int n = 0; n < count; ++n) {
            sum += simd::LoadBytes(rows[n] + x) * simd::Broadcast(weights[n]);
        }
        simd::StoreBytes(out + x, simd::RoundToByte(sum));
    }
    for (; x < bytes; ++x) {
        float sum = 0.0f;
        for (int n = 0; n < count; ++n) {
            sum += static_cast<float>(rows[n][x]) * weights[n];
        }
        out[x] = simd::RoundToByte(sum);
    }
}

}  // namespace rescale

namespace {

using namespace rescale;

// Mirrors an out-of-range index back into 0 .. size - 1. With size 5, -2 maps to 2, 5 maps to 4
// and 6 maps to 3. A value still outside is clamped; with size 2, -3 becomes 3 and then 1.
int ReflectInto(int j, int size) {
    if (j < 0) {
        j = -j;
    } else if (j >= size) {
        j = 2 * size - 1 - j;
    }
    // One reflection is not enough for a source narrower than the kernel's reach.
    return std::clamp(j, 0, size - 1);
}

static_assert(kBandRows % kBlockRows == 0, "a block of rows never straddles two bands");

// Hands out the source's rows a band at a time, in order: first .. first + count - 1 at the
// returned pointer, 3 x width bytes apart.
using RowBands = std::function<const uint8_t*(int first, int count)>;

// Bands are requested one after another in row order, which the streaming source in
// FilteredRescale relies on. Within a band, blocks of kBlockRows rows are shared among threads,
// each with its own float block. Columns come from the width of work, which is the result width.
void HorizontalPass(int width, int height, int bandRows, const RowBands& bands, Bitmap24& work,
                    const ContributorTable& columns, const TaskControl* control) {
    const size_t stride = static_cast<size_t>(width) * 3;
    for (int bandFirst = 0; bandFirst < height; bandFirst += bandRows) {
        const int bandEnd = std::min(height, bandFirst + bandRows);
        const uint8_t* band = bands(bandFirst, bandEnd - bandFirst);
        const auto row = [&](int y) { return band + stride * static_cast<size_t>(y - bandFirst); };
        // Rounded up, so a band whose row count is not a multiple of kBlockRows ends with one
        // short block.
        const int blocks = (bandEnd - bandFirst + kBlockRows - 1) / kBlockRows;
        ParallelRows(blocks, control, [&](int begin, int end) {
            std::vector<float> block(static_cast<size_t>(width) * kBlockStride);
            for (int b = begin; b < end; ++b) {
                const int first = bandFirst + b * kBlockRows;
                const int rows = std::min(kBlockRows, height - first);
                uint8_t* outRows[kBlockRows];
                const uint8_t* inRows[kBlockRows];
                for (int r = 0; r < kBlockRows; ++r) {
                    // Rows beyond the picture repeat its last row; their results are dropped.
                    inRows[r] = row(std::min(first + r, height - 1));
                    outRows[r] = r < rows ? work.Row(first + r) : nullptr;
                }
                if (HasAvx2()) {
                    LoadBlockAvx2(inRows, width, block.data());
                    BlockRowsAvx2(block.data(), columns, work.Width(), outRows, rows);
                } else {
                    LoadBlock(inRows, width, block.data());
                    BlockRows(block.data(), columns, work.Width(), outRows, rows);
                }
            }
        });
    }
}

// Each target row collects pointers to its contributing rows of work, then hands them, with the
// matching slice of weights, to the row mixer. The whole Stride() of bytes is mixed per row.
void VerticalPass(const Bitmap24& work, Bitmap24& target, const ContributorTable& rows,
                  const TaskControl* control) {
    ParallelRows(target.Height(), control, [&](int begin, int end) {
        std::vector<const uint8_t*> inRows;
        for (int r = begin; r < end; ++r) {
            inRows.clear();
            for (int n = rows.Start[r]; n < rows.Start[r + 1]; ++n) {
                inRows.push_back(work.Row(rows.Pixel[n]));
            }
            const auto run = HasAvx2() ? ColumnsRowAvx2 : ColumnsRow;
            run(inRows.data(), rows.Weight.data() + rows.Start[r], rows.Count(r), target.Row(r),
                static_cast<int>(target.Stride()));
        }
    });
}

}  // namespace

// Maps first pixel to first pixel and last to last: output i is centred at i / scale. For example,
// with 5 source pixels and 3 output pixels, scale = 2 / 4 = 0.5 and the centres are 0, 2 and 4.
// When shrinking, the kernel is stretched by 1 / scale and its values are scaled down by the same
// factor. With support 1 and scale 0.5, centre 2 covers j = 0 .. 4, each weighted kernel((2 - j) x
// 0.5) x 0.5. Zero weights are skipped.
ContributorTable ComputeContributors(int srcSize, int dstSize, ResampleFunction kernel,
                                     float support) {
    // With one output pixel (dw - 1) / (sw - 1) would be 0; that pixel takes the scale dw / sw
    // and sits on the middle of the input instead.
    const bool single = dstSize == 1 && srcSize > 1;
    // With 5 source pixels and 1 output pixel, scale is 0.2 and the one centre is 2. A one-pixel
    // source uses dstSize as its scale, and its centres i / dstSize stay within 0 .. 1.
    const float scale = (srcSize == 1 || single)
                            ? static_cast<float>(dstSize) / static_cast<float>(srcSize)
                            : static_cast<float>(dstSize - 1) / static_cast<float>(srcSize - 1);
    ContributorTable result;
    result.Start.reserve(static_cast<size_t>(dstSize) + 1);
    // Reflection can list the same source pixel twice for one output pixel; both weights are kept.
    auto add = [&](int j, float weight) {
        if (weight != 0.0f) {
            result.Pixel.push_back(ReflectInto(j, srcSize));
            result.Weight.push_back(weight);
        }
    };
    for (int i = 0; i < dstSize; ++i) {
        result.Start.push_back(static_cast<int>(result.Pixel.size()));
        const float center =
            single ? static_cast<float>(srcSize - 1) / 2.0f : static_cast<float>(i) / scale;
        if (scale < 1.0f) {
            const float width = support / scale;
            const float fscale = 1.0f / scale;
            const int left = static_cast<int>(std::floor(center - width));
            const int right = static_cast<int>(std::ceil(center + width));
            for (int j = left; j <= right; ++j) {
                add(j, kernel((center - static_cast<float>(j)) / fscale) / fscale);
            }
        } else {
            const int left = static_cast<int>(std::floor(center - support));
            const int right = static_cast<int>(std::ceil(center + support));
            for (int j = left; j <= right; ++j) {
                add(j, kernel(center - static_cast<float>(j)));
            }
        }
    }
    // The closing offset makes Start hold dstSize + 1 entries, so output i's contributors are
    // Start[i] .. Start[i + 1] - 1.
    result.Start.push_back(static_cast<int>(result.Pixel.size()));
    return result;
}

namespace {

// Both passes; the source's rows come from bands.
Bitmap24 Rescale(int sw, int sh, int bandRows, const RowBands& bands, int dw, int dh,
                 ResampleFunction kernel, float support, const TaskControl* control) {
    // The first pass's picture is as wide as the result and as tall as the source; when that
    // one is too large, the size asked for is what the user has to change.
    if (static_cast<int64_t>(dw) * sh > Bitmap24::kMaxPixels) {
        throw Error(PictureTooLargeText(dw, dh) + " (из " + std::to_string(sw) + " x " +
                    std::to_string(sh) + ")");
    }
    const ContributorTable columns = ComputeContributors(sw, dw, kernel, support);
    const ContributorTable rows = ComputeContributors(sh, dh, kernel, support);
    // Left uninitialised: across all its blocks, the horizontal pass writes every row and every
    // column of it.
    Bitmap24 work = Bitmap24::ForOverwrite(dw, sh);
    // The progress is split into two halves. A null control stays null for both passes.
    const TaskControl first = ProgressPart(control, 0, 50);
    HorizontalPass(sw, sh, bandRows, bands, work, columns, control ? &first : nullptr);
    Bitmap24 result = Bitmap24::ForOverwrite(dw, dh);
    const TaskControl second = ProgressPart(control, 50, 100);
    VerticalPass(work, result, rows, control ? &second : nullptr);
    return result;
}

}  // namespace

// An empty source is an error, while an empty target returns with the target unchanged. The result
// takes over the target's format and replaces it.
void FilteredRescale(const Bitmap24& source, Bitmap24& target, ResampleFunction kernel,
                     float support, const TaskControl* control) {
    if (source.Width() < 1 || source.Height() < 1) {
        throw Error("Source bitmap too small");
    }
    if (target.Width() < 1 || target.Height() < 1) {
        return;
    }
    // A picture in memory is one band.
    Bitmap24 result = Rescale(
        source.Width(), source.Height(), source.Height(),
        [&](int first, int) { return source.Row(first); }, target.Width(), target.Height(), kernel,
        support, control);
    result.SetFormat(target.Format());
    target = std::move(result);
}

// One buffer, sized for min(kBandRows, height) rows, is reused for every band. Each call therefore
// overwrites the previous band, and the row number is ignored because ReadRows continues from
// where the last call stopped. This only works because HorizontalPass asks for bands in order.
Bitmap24 FilteredRescale(PictureReader& source, int width, int height, ResampleFunction kernel,
                         float support, const TaskControl* control) {
    const size_t stride = static_cast<size_t>(source.Width()) * 3;
    PixelBuffer band;
    band.ResizeForOverwrite(stride * static_cast<size_t>(std::min(kBandRows, source.Height())));
    const RowBands bands = [&](int, int count) {
        source.ReadRows(count, band.data(), stride);
        return static_cast<const uint8_t*>(band.data());
    };
    return Rescale(source.Width(), source.Height(), kBandRows, bands, width, height, kernel,
                   support, control);
}

}  // namespace kw
