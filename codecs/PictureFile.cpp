#include "codecs/PictureFile.h"

#include "base/Error.h"
#include "base/FileIo.h"
#include "codecs/BmpCodec.h"
#include "codecs/JpegDecoder.h"

namespace kw {
namespace {

// Camera pictures stored as uncompressed BMP reach a few hundred megabytes at most.
constexpr uint64_t kMaxPictureFileBytes = 1ull << 30;

bool LooksLikeBmp(std::span<const uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

}  // namespace

Bitmap24 DecodePicture(std::span<const uint8_t> bytes) {
    if (LooksLikeBmp(bytes)) {
        return DecodeBmp(bytes);
    }
    if (LooksLikeJpeg(bytes)) {
        return DecodeJpeg(bytes);
    }
    throw Error("Неизвестный формат изображения: ожидается BMP или JPEG");
}

Bitmap24 ReadPictureFile(const std::filesystem::path& path) {
    return DecodePicture(ReadFileBytes(path, kMaxPictureFileBytes));
}

}  // namespace kw
