#include "editing/ToneCommands.h"

#include <cstring>
#include <functional>

#include "editing/TaskControl.h"
#include "editing/UnitMakerEngine.h"

namespace kw {
namespace {

// Runs rowOp(source row, target row, bytes) over every row of a new picture of source's size.
Bitmap24 MapRows(const Bitmap24& source, const TaskControl* control,
                 const std::function<void(const uint8_t*, uint8_t*, size_t)>& rowOp) {
    Bitmap24 target(source.Width(), source.Height());
    const size_t bytes = source.Stride();
    ParallelRows(source.Height(), control, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            rowOp(source.Row(y), target.Row(y), bytes);
        }
    });
    return target;
}

void MapBytes(const uint8_t* src, uint8_t* dst, size_t n, const ToneTable& table) {
    for (size_t i = 0; i < n; ++i) {
        dst[i] = table.map[src[i]];
    }
}

}  // namespace

ToneTable BrightContrastTable(int brightness, int contrast) {
    const ToneTable first = BrightnessTable(brightness);
    const ToneTable second = ContrastTable(contrast);
    ToneTable both{};
    for (int b = 0; b < 256; ++b) {
        both.map[b] = second.map[first.map[b]];
    }
    return both;
}

void ApplyToneTable(const Bitmap24& source, Bitmap24& target, const ToneTable& table,
                    const TaskControl* control) {
    const size_t bytes = source.Stride();
    ParallelRows(source.Height(), control, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            MapBytes(source.Row(y), target.Row(y), bytes, table);
        }
    });
}

Bitmap24 InvertedPicture(const Bitmap24& picture, const TaskControl* control) {
    return MapRows(picture, control, [](const uint8_t* src, uint8_t* dst, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            dst[i] = static_cast<uint8_t>(255 - src[i]);
        }
    });
}

Bitmap24 GrayscalePicture(const Bitmap24& picture, const TaskControl* control) {
    const int width = picture.Width();
    return MapRows(picture, control, [width](const uint8_t* src, uint8_t* dst, size_t n) {
        std::memcpy(dst, src, n);
        GrayscaleRow(dst, width);
    });
}

Bitmap24 BrightContrastPicture(const Bitmap24& picture, int brightness, int contrast,
                               const TaskControl* control) {
    const ToneTable table = BrightContrastTable(brightness, contrast);
    return MapRows(picture, control, [&table](const uint8_t* src, uint8_t* dst, size_t n) {
        MapBytes(src, dst, n, table);
    });
}

void InvertCommand(TPXMakerEngine& engine, const TaskControl* control) {
    engine.PushPicture(InvertedPicture(engine.Current(), control));
}

void GrayscaleCommand(TPXMakerEngine& engine, const TaskControl* control) {
    engine.PushPicture(GrayscalePicture(engine.Current(), control));
}

void BrightContrastCommand(TPXMakerEngine& engine, int brightness, int contrast,
                           const TaskControl* control) {
    engine.PushPicture(BrightContrastPicture(engine.Current(), brightness, contrast, control));
}

}  // namespace kw
