#include "editing/Bitmap32.h"

#include <cstring>

#include <immintrin.h>

#include "base/ProcessorFeatures.h"
#include "base/TaskControl.h"

namespace kw {
namespace {

// Plain conversions of one row, also the tails of the vector ones.
void RowTo32Plain(const uint8_t* src, uint8_t* dst, int count) {
    for (int i = 0; i < count; ++i) {
        dst[4 * i] = src[3 * i];
        dst[4 * i + 1] = src[3 * i + 1];
        dst[4 * i + 2] = src[3 * i + 2];
        dst[4 * i + 3] = 0;
    }
}

void RowTo24Plain(const uint8_t* src, uint8_t* dst, int count) {
    for (int i = 0; i < count; ++i) {
        dst[3 * i] = src[4 * i];
        dst[3 * i + 1] = src[4 * i + 1];
        dst[3 * i + 2] = src[4 * i + 2];
    }
}

// Four pixels per step with one byte shuffle. A step reads 16 source bytes of which it uses
// 12, so it stops while at least 16 bytes remain in the row.
__attribute__((target("ssse3"))) void RowTo32Ssse3(const uint8_t* src, uint8_t* dst, int count) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    int i = 0;
    for (; i + 6 <= count; i += 4) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), _mm_shuffle_epi8(in, spread));
    }
    RowTo32Plain(src + 3 * i, dst + 4 * i, count - i);
}

// Four pixels per step; the 16-byte store overlaps the next step's output by 4 bytes, so it
// stops while at least 16 bytes remain to be written.
__attribute__((target("ssse3"))) void RowTo24Ssse3(const uint8_t* src, uint8_t* dst, int count) {
    const __m128i pack = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
    int i = 0;
    for (; i + 6 <= count; i += 4) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 4 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * i), _mm_shuffle_epi8(in, pack));
    }
    RowTo24Plain(src + 4 * i, dst + 3 * i, count - i);
}

using RowConverter = void (*)(const uint8_t*, uint8_t*, int);

// Converts every row, turning the row order around; the picture is small enough for one
// thread when it would not pay to start more.
template <typename Source, typename Target>
void ConvertRows(const Source& source, Target& target, RowConverter convert,
                 const TaskControl* control) {
    const int h = source.Height();
    const int w = source.Width();
    auto body = [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            convert(source.Row(y), target.Row(h - 1 - y), w);
        }
    };
    if (static_cast<int64_t>(w) * h < 256 * 256 && (control == nullptr || !control->OnProgress)) {
        body(0, h);
    } else {
        ParallelRows(h, control, body);
    }
}

}  // namespace

Bitmap32::Bitmap32(int width, int height) {
    SetSize(width, height);
}

Bitmap32 Bitmap32::ForOverwrite(int width, int height) {
    CheckPictureSize(width, height);
    Bitmap32 buffer;
    buffer.width_ = width;
    buffer.height_ = height;
    buffer.pixels_.ResizeForOverwrite(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    return buffer;
}

void Bitmap32::SetSize(int width, int height) {
    CheckPictureSize(width, height);
    width_ = width;
    height_ = height;
    pixels_.Assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
}

Bitmap32 ToBitmap32(const Bitmap24& picture, const TaskControl* control) {
    Bitmap32 result = Bitmap32::ForOverwrite(picture.Width(), picture.Height());
    ConvertRows(picture, result, HasSsse3() ? RowTo32Ssse3 : RowTo32Plain, control);
    return result;
}

Bitmap24 ToBitmap24(const Bitmap32& picture, const TaskControl* control) {
    Bitmap24 result = Bitmap24::ForOverwrite(picture.Width(), picture.Height());
    ConvertRows(picture, result, HasSsse3() ? RowTo24Ssse3 : RowTo24Plain, control);
    return result;
}

uint8_t* PrepareTarget(Bitmap32& target, int width, int height) {
    target.SetSize(width, height);
    return target.Empty() ? nullptr : target.Data();
}

Bitmap32Source::Bitmap32Source(const Bitmap32& picture)
    : width_(picture.Width()),
      height_(picture.Height()),
      pixels_(picture.Empty() ? nullptr : picture.Data()) {}

Bitmap32Source::Bitmap32Source(const Bitmap24& picture, const TaskControl* control)
    : copy_(ToBitmap32(picture, control)),
      width_(picture.Width()),
      height_(picture.Height()),
      pixels_(copy_.Empty() ? nullptr : copy_.Data()) {}

}  // namespace kw
