/*
 * Checks a decoder's declared picture size before any pixel memory is taken, and lays rows of
 * straight-alpha blue, green, red, alpha samples over white.
 */
#include "codecs/DecodedPicture.h"

#include <string>

#include "base/Bitmap24.h"
#include "base/Error.h"

namespace kw {

void CheckDecodedSize(std::string_view format, int64_t width, int64_t height, int64_t maxPixels) {
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    if (width <= 0 || height <= 0) {
        throw Error("Файл " + std::string(format) + " повреждён: размер изображения " + size);
    }
    CheckPictureSize(width, height);
    // CheckPictureSize has already passed these sizes, so the product is only formed for sizes
    // Bitmap24 accepts.
    if (width * height > maxPixels) {
        throw Error("Изображение " + std::string(format) + " больше " + std::to_string(maxPixels) +
                    " точек: " + size);
    }
}

void BgraRowOverWhite(const uint8_t* bgra, uint8_t* bgr, int width) {
    // Alpha 0 gives 255, plain white, and alpha 255 keeps the sample unchanged.
    for (int x = 0; x < width; ++x, bgra += 4, bgr += 3) {
        bgr[0] = OverWhite(bgra[0], bgra[3]);
        bgr[1] = OverWhite(bgra[1], bgra[3]);
        bgr[2] = OverWhite(bgra[2], bgra[3]);
    }
}

}  // namespace kw
