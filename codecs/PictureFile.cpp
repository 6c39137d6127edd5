#include "codecs/PictureFile.h"

#include <algorithm>
#include <array>

#include "base/Error.h"
#include "base/InputFile.h"
#include "base/PixelBuffer.h"
#include "codecs/BmpCodec.h"
#include "codecs/BmpFileReader.h"
#include "codecs/JpegDecoder.h"

namespace kw {
namespace {

// Camera pictures stored as uncompressed BMP reach a few hundred megabytes at most.
constexpr uint64_t kMaxPictureFileBytes = 1ull << 30;

bool LooksLikeBmp(std::span<const uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

[[noreturn]] void UnknownFormat() {
    throw Error("Неизвестный формат изображения: ожидается BMP или JPEG");
}

}  // namespace

Bitmap24 DecodePicture(std::span<const uint8_t> bytes) {
    if (LooksLikeBmp(bytes)) {
        return DecodeBmp(bytes);
    }
    if (LooksLikeJpeg(bytes)) {
        return DecodeJpeg(bytes);
    }
    UnknownFormat();
}

PictureFileKind KindOfPictureFile(const InputFile& file) {
    if (file.Size() > kMaxPictureFileBytes) {
        throw Error("Файл \"" + file.Path().string() + "\" слишком велик");
    }
    std::array<uint8_t, 3> start{};
    const auto size = static_cast<size_t>(std::min<uint64_t>(file.Size(), start.size()));
    file.ReadAt(0, std::span(start.data(), size));
    if (LooksLikeBmp(std::span(start.data(), size))) {
        return PictureFileKind::Bmp;
    }
    if (LooksLikeJpeg(std::span(start.data(), size))) {
        return PictureFileKind::Jpeg;
    }
    UnknownFormat();
}

PixelBuffer ReadWholeFile(const InputFile& file) {
    PixelBuffer bytes;
    bytes.ResizeForOverwrite(static_cast<size_t>(file.Size()));
    file.ReadAt(0, std::span(bytes.data(), bytes.size()));
    return bytes;
}

Bitmap24 ReadPictureFile(const std::filesystem::path& path) {
    const InputFile file(path);
    if (KindOfPictureFile(file) == PictureFileKind::Bmp) {
        BmpFileReader reader(file);
        return reader.ReadPicture();
    }
    const PixelBuffer bytes = ReadWholeFile(file);
    return DecodeJpeg(std::span(bytes.data(), bytes.size()));
}

}  // namespace kw
