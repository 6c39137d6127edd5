/*
 * Builds the card-sized crop that resizing a picture to an AutoFrame's size and cutting at its
 * corner would give. CheckFrame validates the picture, method and frame first. Filtered methods
 * avoid resizing the whole picture. The column contributors are sliced to the crop's columns, and
 * the distinct source rows that the crop's rows read are collected. The horizontal pass runs over
 * only those rows into a work bitmap. The vertical pass then finds each contributor row's place in
 * that bitmap by binary search. Other methods resize the whole picture and copy the rectangle out.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/TaskControl.h"
#include "card/CardComposer.h"
#include "editing/AutoFrame.h"
#include "editing/PictureHistory.h"
#include "editing/RescalePasses.h"

namespace kw {
namespace {

using namespace rescale;

constexpr int kCardWidth = CardComposer::kCardWidth;
constexpr int kCardHeight = CardComposer::kCardHeight;

void CheckFrame(const Bitmap24& picture, const AutoFrame& frame, ResizeMethod method) {
    if (picture.Empty()) {
        throw Error("Source bitmap too small");
    }
    // Round-tripping the method through its number rejects a value outside the known methods.
    if (!ResizeMethodOf(NumberOf(method))) {
        throw Error("Неизвестный способ изменения размера: " + std::to_string(NumberOf(method)));
    }
    if (frame.X < 0 || frame.Y < 0 || frame.X + kCardWidth > frame.Width ||
        frame.Y + kCardHeight > frame.Height) {
        throw Error("Карточка " + std::to_string(kCardWidth) + " x " + std::to_string(kCardHeight) +
                    " в точке (" + std::to_string(frame.X) + ", " + std::to_string(frame.Y) +
                    ") не помещается в рисунок " + std::to_string(frame.Width) + " x " +
                    std::to_string(frame.Height));
    }
    // Runs after the placement check, so a frame too large for any picture throws here.
    CheckPictureSize(frame.Width, frame.Height);
}

bool IsFiltered(ResizeMethod method) {
    // Relies on the filtered methods lying contiguously in the enum from Box to Mitchell.
    return method >= ResizeMethod::Box && method <= ResizeMethod::Mitchell;
}

// The contributors of output pixels first .. first + count - 1 alone, their input pixels
// counted from the lowest one they use, which is returned in `from`; `span` input pixels
// from there cover them all.
ContributorTable Slice(const ContributorTable& table, int first, int count, int& from, int& span) {
    // Start holds one offset per output pixel plus an end, so begin..end spans exactly these
    // pixels' entries. For example, if the entries name input pixels 50 to 57, then from is 50,
    // span is 8 and the sliced pixels become 0 to 7.
    const int begin = table.Start[first], end = table.Start[first + count];
    const auto [low, high] =
        std::minmax_element(table.Pixel.begin() + begin, table.Pixel.begin() + end);
    from = *low;
    span = *high - *low + 1;
    ContributorTable slice;
    // The loop is inclusive, so the slice keeps count + 1 offsets, rebased to start at 0.
    for (int i = first; i <= first + count; ++i) {
        slice.Start.push_back(table.Start[i] - begin);
    }
    for (int n = begin; n < end; ++n) {
        slice.Pixel.push_back(table.Pixel[n] - from);
        slice.Weight.push_back(table.Weight[n]);
    }
    return slice;
}

// The source rows that the crop's rows take, in increasing order.
std::vector<int> RowsUsed(const ContributorTable& rows, int first, int count) {
    std::vector<int> used(rows.Pixel.begin() + rows.Start[first],
                          rows.Pixel.begin() + rows.Start[first + count]);
    // Sorting and deduplicating let FilteredCrop binary-search a source row's index in the work
    // bitmap.
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    return used;
}

// The first pass of the filtered rescale over the used rows and the crop's columns only: the
// same inner loops, so the same bytes.
Bitmap24 CropRows(const Bitmap24& picture, const std::vector<int>& used,
                  const ContributorTable& columns, int from, int span, const TaskControl* control) {
    const int count = static_cast<int>(used.size());
    Bitmap24 work = Bitmap24::ForOverwrite(kCardWidth, count);
    // The rows are rounded up to whole blocks, so the last block may be partial.
    const int blocks = (count + kBlockRows - 1) / kBlockRows;
    ParallelRows(blocks, control, [&](int begin, int end) {
        std::vector<float> block(static_cast<size_t>(span) * kBlockStride);
        for (int b = begin; b < end; ++b) {
            const int first = b * kBlockRows;
            const int rows = std::min(kBlockRows, count - first);
            uint8_t* outRows[kBlockRows];
            const uint8_t* inRows[kBlockRows];
            for (int r = 0; r < kBlockRows; ++r) {
                // Past the end, this repeats the last used row so every input slot is valid. Those
                // slots get a null output row, and only `rows` results are asked for.
                const int row = used[static_cast<size_t>(std::min(first + r, count - 1))];
                // Starts at column `from`, so pixel 0 of the sliced table is the lowest input
                // column used.
                inRows[r] = picture.Row(row) + 3 * static_cast<size_t>(from);
                outRows[r] = r < rows ? work.Row(first + r) : nullptr;
            }
            if (HasAvx2()) {
                LoadBlockAvx2(inRows, span, block.data());
                BlockRowsAvx2(block.data(), columns, kCardWidth, outRows, rows);
            } else {
                LoadBlock(inRows, span, block.data());
                BlockRows(block.data(), columns, kCardWidth, outRows, rows);
            }
        }
    });
    return work;
}

Bitmap24 FilteredCrop(const Bitmap24& picture, const AutoFrame& frame, const ResampleKernel& kernel,
                      const TaskControl* control) {
    int from = 0, span = 0;
    const ContributorTable columns =
        Slice(ComputeContributors(picture.Width(), frame.Width, kernel.Kernel, kernel.Support),
              frame.X, kCardWidth, from, span);
    const ContributorTable rows =
        ComputeContributors(picture.Height(), frame.Height, kernel.Kernel, kernel.Support);
    // Only the rows this list names go through the first pass.
    const std::vector<int> used = RowsUsed(rows, frame.Y, kCardHeight);
    const TaskControl first = ProgressPart(control, 0, 90);
    // A null control stays null rather than pointing at a progress part.
    const Bitmap24 work = CropRows(picture, used, columns, from, span, control ? &first : nullptr);

    Bitmap24 crop = Bitmap24::ForOverwrite(kCardWidth, kCardHeight);
    const TaskControl second = ProgressPart(control, 90, 100);
    ParallelRows(kCardHeight, control ? &second : nullptr, [&](int begin, int end) {
        std::vector<const uint8_t*> inRows;
        for (int r = begin; r < end; ++r) {
            const int out = frame.Y + r;
            inRows.clear();
            for (int n = rows.Start[out]; n < rows.Start[out + 1]; ++n) {
                // Every contributor of the crop's rows is in `used`, so lower_bound lands on the
                // exact row of `work`.
                const auto at = std::lower_bound(used.begin(), used.end(), rows.Pixel[n]);
                inRows.push_back(work.Row(static_cast<int>(at - used.begin())));
            }
            const auto run = HasAvx2() ? ColumnsRowAvx2 : ColumnsRow;
            // Output row `out`'s weights start at its Start offset, with Count(out) of them
            // matching inRows.
            run(inRows.data(), rows.Weight.data() + rows.Start[out], rows.Count(out), crop.Row(r),
                static_cast<int>(crop.Stride()));
        }
    });
    return crop;
}

}  // namespace

Bitmap24 AutoFramedCrop(const Bitmap24& picture, const AutoFrame& frame, ResizeMethod method,
                        const TaskControl* control) {
    CheckFrame(picture, frame, method);
    if (IsFiltered(method)) {
        // ResampleKernels is indexed by the method's number.
        return FilteredCrop(picture, frame, ResampleKernels[NumberOf(method)], control);
    }
    // The transform's methods may size their result a pixel off the frame; the crop stays
    // within it, as the card does over the picture.
    const Bitmap24 whole = ResamplePicture(picture, frame.Width, frame.Height, method, control);
    Bitmap24 crop(kCardWidth, kCardHeight);
    // The inner max keeps the upper bound at or above 0 when the result is narrower or shorter
    // than the card. std::clamp needs that.
    crop.CopyRect(whole, std::clamp(frame.X, 0, std::max(0, whole.Width() - kCardWidth)),
                  std::clamp(frame.Y, 0, std::max(0, whole.Height() - kCardHeight)), kCardWidth,
                  kCardHeight, 0, 0);
    return crop;
}

}  // namespace kw
