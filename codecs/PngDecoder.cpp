#include "codecs/PngDecoder.h"

#include <png.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "base/Error.h"
#include "base/PixelBuffer.h"
#include "codecs/DecodedPicture.h"
#include "codecs/PngErrorTrap.h"

namespace kw {
namespace {

// Deflate turns at most 1032 bytes into one byte of compressed data, so a file whose
// compressed data is smaller than its rows over that ratio cannot hold them.
constexpr uint64_t kMaxDeflateRatio = 1032;

// The decoder and its error trap, destroyed however decoding ends.
struct PngReading {
    explicit PngReading(std::span<const uint8_t> data) : bytes(data) {
        png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &trap, PngTrapError, PngTrapWarning);
        if (png != nullptr) {
            info = png_create_info_struct(png);
        }
        if (png == nullptr || info == nullptr) {
            png_destroy_read_struct(&png, &info, nullptr);
            throw Error("Недостаточно памяти для чтения PNG");
        }
        png_set_read_fn(png, this, Read);
    }
    ~PngReading() { png_destroy_read_struct(&png, &info, nullptr); }
    PngReading(const PngReading&) = delete;
    PngReading& operator=(const PngReading&) = delete;

    static PngReading& Of(png_structp png) {
        return *static_cast<PngReading*>(png_get_io_ptr(png));
    }
    static void Read(png_structp png, png_bytep out, size_t count) {
        PngReading& self = Of(png);
        if (count > self.bytes.size() - self.position) {
            self.cutShort = true;
            png_error(png, "end of file");
        }
        std::memcpy(out, self.bytes.data() + self.position, count);
        self.position += count;
    }

    template <typename Step>
    void Guarded(Step&& step) {
        if (!RunPngGuarded(trap, step)) {
            ThrowError();
        }
    }
    [[noreturn]] void ThrowError() const {
        if (cutShort) {
            throw Error("Файл PNG обрывается, данные изображения неполны");
        }
        throw Error(std::string("Файл PNG повреждён (") + trap.message + ")");
    }

    std::span<const uint8_t> bytes;
    size_t position = 0;
    bool cutShort = false;
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngErrorTrap trap{};
};

// Every kind of PNG comes out as blue, green, red and, where the file has any transparency,
// alpha, 8 bits each; no gamma is applied.
void SetUpTransforms(png_structp png) {
    png_set_expand(png);
    png_set_scale_16(png);  // (v * 255 + 32895) >> 16: rounds to the nearest
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
}

void CheckDataCanHoldRows(const PngReading& r, uint32_t height, size_t rowBytes) {
    const uint64_t raw = uint64_t{height} * (rowBytes + 1);  // each row has a filter byte
    if (raw > uint64_t{r.bytes.size()} * kMaxDeflateRatio) {
        throw Error("Файл PNG повреждён: " + std::to_string(r.bytes.size()) +
                    " байт не могут содержать изображение " +
                    std::to_string(png_get_image_width(r.png, r.info)) + " x " +
                    std::to_string(height));
    }
}

}  // namespace

bool LooksLikePng(std::span<const uint8_t> bytes) {
    static constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() >= sizeof kSignature &&
           std::equal(std::begin(kSignature), std::end(kSignature), bytes.begin());
}

Bitmap24 DecodePng(std::span<const uint8_t> bytes, int64_t maxPixels) {
    PngReading r(bytes);
    size_t fileRowBytes = 0;
    int passes = 1;
    r.Guarded([&] {
        png_read_info(r.png, r.info);
        fileRowBytes = png_get_rowbytes(r.png, r.info);
        SetUpTransforms(r.png);
        passes = png_set_interlace_handling(r.png);
        png_read_update_info(r.png, r.info);
    });
    const uint32_t width = png_get_image_width(r.png, r.info);
    const uint32_t height = png_get_image_height(r.png, r.info);
    CheckDecodedSize("PNG", width, height, maxPixels);
    CheckDataCanHoldRows(r, height, fileRowBytes);
    Bitmap24 picture = Bitmap24::ForOverwrite(static_cast<int>(width), static_cast<int>(height));
    if (png_get_channels(r.png, r.info) == 3) {
        r.Guarded([&] {
            for (int pass = 0; pass < passes; ++pass) {
                for (uint32_t y = 0; y < height; ++y) {
                    png_read_row(r.png, picture.Row(static_cast<int>(y)), nullptr);
                }
            }
            png_read_end(r.png, nullptr);  // the rest of the file checked too, up to its end
        });
        return picture;
    }
    // With alpha an interlaced picture needs all its rows until the last pass; one that is not
    // needs one row at a time.
    const size_t rowBytes = size_t{width} * 4;
    const uint32_t heldRows = passes > 1 ? height : 1;
    PixelBuffer rows;
    rows.Assign(rowBytes * heldRows, 0);  // later passes combine with the earlier ones
    const auto rowOf = [&](uint32_t y) { return rows.data() + rowBytes * (y % heldRows); };
    r.Guarded([&] {
        for (int pass = 0; pass < passes; ++pass) {
            for (uint32_t y = 0; y < height; ++y) {
                png_read_row(r.png, rowOf(y), nullptr);
                if (pass == passes - 1) {
                    BgraRowOverWhite(rowOf(y), picture.Row(static_cast<int>(y)),
                                     static_cast<int>(width));
                }
            }
        }
        png_read_end(r.png, nullptr);
    });
    return picture;
}

}  // namespace kw
