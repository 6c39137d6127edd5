/*
 * Resizes a 24-bit picture by one of three routes chosen by the method. FastStretch copies the
 * input pixel under each output centre. NearestNeighbor, Bilinear and Bicubic run an
 * AffineTransform with a single scale step. Box..Mitchell use FilteredRescale with the kernel from
 * ResampleKernels. Both ResamplePicture overloads validate first through CheckResample. The reader
 * overload streams bands only for the filtered methods; otherwise it reads the whole picture and
 * hands it to the bitmap overload.
 */
#include <cstdint>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/TaskControl.h"
#include "codecs/PictureReader.h"
#include "editing/AffineTransform.h"
#include "editing/Bitmap32.h"
#include "editing/PictureHistory.h"
#include "editing/Resample.h"

namespace kw {
namespace {

// The plain stretch: every output pixel takes the input pixel under its centre.
Bitmap24 FastStretch(const Bitmap24& picture, int width, int height, const TaskControl* control) {
    Bitmap24 result(width, height);
    std::vector<int> columns(static_cast<size_t>(width));
    for (int x = 0; x < width; ++x) {
        // The centre of output column x, (x + 0.5) / width, is mapped onto the source and floored,
        // kept in integers as (2x + 1) / (2 * width). For example, width 2 from 5 source columns
        // gives 5/4 = 1 and 15/4 = 3. The numerator never exceeds (2 * width - 1) * source width,
        // so the index stays inside the source.
        columns[x] =
            static_cast<int>((2 * int64_t{x} + 1) * picture.Width() / (2 * int64_t{width}));
    }
    // The lambda reads only the source and writes only output rows begin..end-1, so row ranges
    // share nothing they write.
    ParallelRows(height, control, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const int sy =
                static_cast<int>((2 * int64_t{y} + 1) * picture.Height() / (2 * int64_t{height}));
            const uint8_t* in = picture.Row(sy);
            uint8_t* out = result.Row(y);
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = in + 3 * static_cast<size_t>(columns[x]);
                out[3 * x] = p[0];
                out[3 * x + 1] = p[1];
                out[3 * x + 2] = p[2];
            }
        }
    });
    return result;
}

// A transform with one scale step; its output size comes from the scaled corners.
Bitmap24 TransformScale(const Bitmap24& picture, int width, int height, Interpolation resample,
                        const TaskControl* control) {
    AffineTransform transform;
    transform.SetResample(resample);
    TransformStep& step = transform.Transformations().Add();
    step.SetKind(TransformKind::Scale);
    // The step takes percentages: 640 to 320 columns gives 50.
    step.SetX(static_cast<float>(double(width) / picture.Width() * 100.0));
    step.SetY(static_cast<float>(double(height) / picture.Height() * 100.0));
    Bitmap24 result;
    // A failed Apply throws an Error naming the requested size, and no result is returned.
    if (!transform.Apply(result, picture, control)) {
        throw Error("Не удалось изменить размер изображения до " + std::to_string(width) + " x " +
                    std::to_string(height));
    }
    return result;
}

void CheckResample(int sourceWidth, int sourceHeight, int width, int height, ResizeMethod method) {
    // Going through the number rejects any value outside -1..9, such as one cast from a bad
    // setting.
    if (!ResizeMethodOf(NumberOf(method))) {
        throw Error("Неизвестный способ изменения размера: " + std::to_string(NumberOf(method)));
    }
    // This check comes before the size check, so an empty source reports this message whatever
    // size was asked for.
    if (sourceWidth == 0 || sourceHeight == 0) {
        throw Error("Source bitmap too small");
    }
    if (width < 1 || height < 1) {
        throw Error("Недопустимый размер изображения: " + std::to_string(width) + " x " +
                    std::to_string(height));
    }
    CheckPictureSize(width, height);
}

// Box .. Mitchell: the kernels of the filtered rescale, in the methods' order.
bool IsFiltered(ResizeMethod method) {
    // What remains is Box..Mitchell, numbers 0..6. This holds only after CheckResample has
    // rejected numbers outside -1..9.
    return method != ResizeMethod::FastStretch && method != ResizeMethod::NearestNeighbor &&
           method != ResizeMethod::Bilinear && method != ResizeMethod::Bicubic;
}

}  // namespace

Bitmap24 ResamplePicture(PictureReader& picture, int width, int height, ResizeMethod method,
                         const TaskControl* control) {
    CheckResample(picture.Width(), picture.Height(), width, height, method);
    if (IsFiltered(method)) {
        const ResampleKernel& kernel = ResampleKernels[NumberOf(method)];
        return FilteredRescale(picture, width, height, kernel.Kernel, kernel.Support, control);
    }
    // ReadRows supplies all rows of the bitmap, which is sized to the picture.
    Bitmap24 whole = Bitmap24::ForOverwrite(picture.Width(), picture.Height());
    picture.ReadRows(whole.Height(), whole.Data(), whole.Stride());
    return ResamplePicture(whole, width, height, method, control);
}

Bitmap24 ResamplePicture(const Bitmap24& picture, int width, int height, ResizeMethod method,
                         const TaskControl* control) {
    CheckResample(picture.Width(), picture.Height(), width, height, method);
    switch (method) {
        case ResizeMethod::FastStretch:
            return FastStretch(picture, width, height, control);
        case ResizeMethod::NearestNeighbor:
            return TransformScale(picture, width, height, Interpolation::NearestNeighbor, control);
        case ResizeMethod::Bilinear:
            return TransformScale(picture, width, height, Interpolation::Bilinear, control);
        case ResizeMethod::Bicubic:
            return TransformScale(picture, width, height, Interpolation::Bicubic, control);
        default: {
            // Only Box..Mitchell reach this branch, so NumberOf(method) is 0..6 and indexes the
            // table. The result is sized first because FilteredRescale writes into a target of the
            // wanted size.
            const ResampleKernel& kernel = ResampleKernels[NumberOf(method)];
            Bitmap24 result = Bitmap24::ForOverwrite(width, height);
            FilteredRescale(picture, result, kernel.Kernel, kernel.Support, control);
            return result;
        }
    }
}

}  // namespace kw
