/*
 * Builds inverted, greyed and brightness-contrast copies of a 24-bit picture, and the menu
 * commands that push them onto the picture history. Each copy comes from MapRows, which allocates
 * an unset picture and has ParallelRows hand row ranges to a per-row byte operation. Tone tables
 * map every byte, and an AVX-512 VBMI path is chosen once per process when the processor has it.
 * Each command reads Current, builds the copy and pushes it.
 */
#include "editing/ToneCommands.h"

#include <cstring>
#include <functional>

#include <immintrin.h>

#include "base/TaskControl.h"
#include "editing/PictureHistory.h"

namespace kw {
namespace {

// Runs rowOp(source row, target row, bytes) over every row of a new picture of source's size.
Bitmap24 MapRows(const Bitmap24& source, const TaskControl* control,
                 const std::function<void(const uint8_t*, uint8_t*, size_t)>& rowOp) {
    // The target's bytes are left unset here and are written only by rowOp.
    Bitmap24 target = Bitmap24::ForOverwrite(source.Width(), source.Height());
    // Source and target share width and height, so one stride serves as the row length for both.
    const size_t bytes = source.Stride();
    ParallelRows(source.Height(), control, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            rowOp(source.Row(y), target.Row(y), bytes);
        }
    });
    return target;
}

// The scalar lookup, also used for the bytes that remain after the last full 64-byte vector step.
void MapBytesPlain(const uint8_t* src, uint8_t* dst, size_t n, const ToneTable& table) {
    for (size_t i = 0; i < n; ++i) {
        dst[i] = table.map[src[i]];
    }
}

// 64 lookups per step: each half of the table sits in two registers, the byte's low seven
// bits pick the entry in both halves and its top bit picks the half.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) void MapBytesVbmi(const uint8_t* src,
                                                                         uint8_t* dst, size_t n,
                                                                         const ToneTable& table) {
    // Four 64-byte loads cover all 256 entries: low0 and low1 hold entries 0 to 127, high0 and
    // high1 hold entries 128 to 255.
    const __m512i low0 = _mm512_loadu_si512(table.map);
    const __m512i low1 = _mm512_loadu_si512(table.map + 64);
    const __m512i high0 = _mm512_loadu_si512(table.map + 128);
    const __m512i high1 = _mm512_loadu_si512(table.map + 192);
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m512i v = _mm512_loadu_si512(src + i);
        // permutex2var reads only the low seven bits of each byte: bit 6 chooses the first or
        // second register and bits 0 to 5 the byte inside it. For example, byte 200 has low bits
        // 72, so it takes byte 8 of low1 and of high1.
        const __m512i low = _mm512_permutex2var_epi8(low0, v, low1);
        const __m512i high = _mm512_permutex2var_epi8(high0, v, high1);
        // movepi8_mask collects each byte's top bit, so bytes 128 and up take the high result: 200
        // ends as high1 byte 8, which is table entry 200.
        _mm512_storeu_si512(dst + i, _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high));
    }
    // For example, n = 136 gives two vector steps, and the last 8 bytes are mapped here.
    MapBytesPlain(src + i, dst + i, n - i, table);
}

// The function-local static is initialised once, on the first call, and all three features are
// required because MapBytesVbmi is compiled for them.
bool HasVbmi() {
    static const bool has = __builtin_cpu_supports("avx512vbmi") &&
                            __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512f");
    return has;
}

}  // namespace

void MapToneBytes(const uint8_t* src, uint8_t* dst, size_t n, const ToneTable& table) {
    if (HasVbmi()) {
        MapBytesVbmi(src, dst, n, table);
    } else {
        MapBytesPlain(src, dst, n, table);
    }
}

// 255 − b flips every bit of the byte, e.g. 30 becomes 225.
void InvertBytes(const uint8_t* src, uint8_t* dst, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        dst[i] = static_cast<uint8_t>(255 - src[i]);
    }
}

ToneTable BrightContrastTable(int brightness, int contrast) {
    const ToneTable first = BrightnessTable(brightness);
    const ToneTable second = ContrastTable(contrast);
    ToneTable both{};
    for (int b = 0; b < 256; ++b) {
        // The brightness result indexes the contrast table, so one lookup does both adjustments in
        // that order. If brightness maps 100 to 120, entry 100 takes contrast's value for 120.
        both.map[b] = second.map[first.map[b]];
    }
    return both;
}

// Unlike MapRows, this writes into a picture the caller supplies; each row range goes through the
// same MapToneBytes dispatch.
void ApplyToneTable(const Bitmap24& source, Bitmap24& target, const ToneTable& table,
                    const TaskControl* control) {
    const size_t bytes = source.Stride();
    ParallelRows(source.Height(), control, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            MapToneBytes(source.Row(y), target.Row(y), bytes, table);
        }
    });
}

Bitmap24 InvertedPicture(const Bitmap24& picture, const TaskControl* control) {
    return MapRows(picture, control, InvertBytes);
}

Bitmap24 GrayscalePicture(const Bitmap24& picture, const TaskControl* control) {
    const int width = picture.Width();
    // The row is copied first and then greyed in place in dst, since GrayscaleRow works on the one
    // buffer it is given.
    return MapRows(picture, control, [width](const uint8_t* src, uint8_t* dst, size_t n) {
        std::memcpy(dst, src, n);  // the row is still in the cache for the greying
        GrayscaleRow(dst, width);
    });
}

Bitmap24 BrightContrastPicture(const Bitmap24& picture, int brightness, int contrast,
                               const TaskControl* control) {
    // The table is built once, before any rows run, and every parallel row range reads it by
    // reference; it outlives them because MapRows returns before this function does.
    const ToneTable table = BrightContrastTable(brightness, contrast);
    return MapRows(picture, control, [&table](const uint8_t* src, uint8_t* dst, size_t n) {
        MapToneBytes(src, dst, n, table);
    });
}

void InvertCommand(PictureHistory& engine, const TaskControl* control) {
    // If building the picture throws, PushPicture is never reached and the history keeps its
    // entries.
    engine.PushPicture(InvertedPicture(engine.Current(), control));
}

void GrayscaleCommand(PictureHistory& engine, const TaskControl* control) {
    engine.PushPicture(GrayscalePicture(engine.Current(), control));
}

void BrightContrastCommand(PictureHistory& engine, int brightness, int contrast,
                           const TaskControl* control) {
    engine.PushPicture(BrightContrastPicture(engine.Current(), brightness, contrast, control));
}

}  // namespace kw
