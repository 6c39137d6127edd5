/*
 * Decodes a still WebP into a 24-bit bitmap with libwebp. LooksLikeWebp checks for "RIFF" at byte
 * 0 and "WEBP" at byte 8. DecodeWebp reads only the header first, so it can reject animations and
 * oversized pictures before allocating anything. It then points libwebp's output at memory it
 * owns. An opaque picture is written straight into the bitmap's rows. A picture with alpha goes
 * into a four-byte scratch buffer that is then laid over white row by row.
 */
#include "codecs/WebpDecoder.h"

#include <webp/decode.h>

#include <cstring>
#include <string>

#include "base/Error.h"
#include "base/PixelBuffer.h"
#include "codecs/DecodedPicture.h"

namespace kw {
namespace {

// Maps a libwebp status to a kw::Error. Any status without its own message keeps its number in the
// text. It never returns, so callers need no value after calling it.
[[noreturn]] void ThrowDecodeError(VP8StatusCode status) {
    switch (status) {
        case VP8_STATUS_NOT_ENOUGH_DATA:
            throw Error("Файл WebP обрывается, данные изображения неполны");
        case VP8_STATUS_OUT_OF_MEMORY:
            throw Error("Недостаточно памяти для чтения WebP");
        case VP8_STATUS_UNSUPPORTED_FEATURE:
            throw Error("Этот вид WebP не поддерживается");
        default:
            throw Error("Файл WebP повреждён (код " + std::to_string(status) + ")");
    }
}

}  // namespace

bool LooksLikeWebp(std::span<const uint8_t> bytes) {
    return bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
           std::memcmp(bytes.data() + 8, "WEBP", 4) == 0;
}

Bitmap24 DecodeWebp(std::span<const uint8_t> bytes, int64_t maxPixels) {
    WebPDecoderConfig config;
    // This fails when the libwebp headers and the linked library disagree on ABI version.
    if (!WebPInitDecoderConfig(&config)) {
        throw Error("Эта версия libwebp не подходит");
    }
    // Parses headers only, so width, height, alpha and animation are known without decoding
    // pixels.
    const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &config.input);
    if (status != VP8_STATUS_OK) {
        ThrowDecodeError(status);
    }
    if (config.input.has_animation) {
        throw Error("Анимированные рисунки WebP не поддерживаются");
    }
    const int width = config.input.width;
    const int height = config.input.height;
    CheckDecodedSize("WebP", width, height, maxPixels);
    Bitmap24 picture = Bitmap24::ForOverwrite(width, height);
    // Without alpha the decoder writes the rows in place; with it, into a buffer of four
    // samples a pixel that is laid over white afterwards.
    PixelBuffer bgra;
    WebPRGBABuffer& out = config.output.u.RGBA;
    // Makes libwebp write into the buffer set below instead of allocating its own.
    config.output.is_external_memory = 1;
    if (config.input.has_alpha) {
        bgra.ResizeForOverwrite(size_t{4} * width * height);
        config.output.colorspace = MODE_BGRA;
        // The stride is four bytes a pixel, so a width of 10 gives 40 bytes a row.
        out = {bgra.data(), width * 4, bgra.size()};
    } else {
        config.output.colorspace = MODE_BGR;
        // Uses the bitmap's own stride and byte size, so any row padding is respected.
        out = {picture.Data(), static_cast<int>(picture.Stride()), picture.ByteSize()};
    }
    const VP8StatusCode decoded = WebPDecode(bytes.data(), bytes.size(), &config);
    // Runs before the status check, so it runs on the failure path too.
    WebPFreeDecBuffer(&config.output);  // frees nothing of ours: the memory is external
    if (decoded != VP8_STATUS_OK) {
        ThrowDecodeError(decoded);
    }
    // The alpha test sits in the loop condition, so opaque pictures skip the loop entirely.
    for (int y = 0; config.input.has_alpha && y < height; ++y) {
        BgraRowOverWhite(bgra.data() + size_t{4} * width * y, picture.Row(y), width);
    }
    return picture;
}

}  // namespace kw
