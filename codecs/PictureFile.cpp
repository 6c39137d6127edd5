/*
 * Tells a picture's kind from its first bytes, hands the bytes to the matching decoder, and picks
 * PNG or BMP for writing by the name's extension. The signature table is tried in order and the
 * first match wins; no match throws. A file is first checked against the 1 GiB limit and its kind
 * read from at most 12 bytes. BMP is then read straight from the open file through BmpFileReader,
 * while every other kind is read whole into memory and decoded. JPEG output is turned by the Exif
 * orientation found in the same bytes.
 */
#include "codecs/PictureFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

#include "base/Error.h"
#include "base/InputFile.h"
#include "base/PixelBuffer.h"
#include "codecs/BmpCodec.h"
#include "codecs/BmpFileReader.h"
#include "codecs/ExifOrientation.h"
#include "codecs/GifDecoder.h"
#include "codecs/JpegDecoder.h"
#include "codecs/PngDecoder.h"
#include "codecs/PngFileWriter.h"
#include "codecs/TiffDecoder.h"
#include "codecs/WebpDecoder.h"

namespace kw {
namespace {

// Camera pictures stored as uncompressed BMP reach a few hundred megabytes at most.
constexpr uint64_t kMaxPictureFileBytes = 1ull << 30;
// Enough of the start of a file to tell every kind.
constexpr size_t kSignatureBytes = 12;

bool LooksLikeBmp(std::span<const uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

struct Signature {
    bool (*looksLike)(std::span<const uint8_t>);
    PictureFileKind kind;
};
// Tried in this order, so bytes that two tests accept take the kind of the earlier entry.
constexpr Signature kSignatures[] = {
    {LooksLikeBmp, PictureFileKind::Bmp}, {LooksLikeJpeg, PictureFileKind::Jpeg},
    {LooksLikePng, PictureFileKind::Png}, {LooksLikeWebp, PictureFileKind::Webp},
    {LooksLikeGif, PictureFileKind::Gif}, {LooksLikeTiff, PictureFileKind::Tiff},
};

// Returns nullopt when no test accepts the bytes; LooksLikeBmp needs at least two bytes.
std::optional<PictureFileKind> KindOfBytes(std::span<const uint8_t> start) {
    for (const Signature& s : kSignatures) {
        if (s.looksLike(start)) {
            return s.kind;
        }
    }
    return std::nullopt;
}

PictureFileKind KnownKind(std::span<const uint8_t> start) {
    if (const auto kind = KindOfBytes(start)) {
        return *kind;
    }
    // The message names the six kinds the table holds.
    throw Error("Неизвестный формат изображения: ожидается BMP, JPEG, PNG, WebP, GIF или TIFF");
}

}  // namespace

Bitmap24 DecodePictureOfKind(PictureFileKind kind, std::span<const uint8_t> bytes) {
    switch (kind) {
        case PictureFileKind::Bmp:
            return DecodeBmp(bytes);
        case PictureFileKind::Jpeg:
            // The orientation is read from the undecoded bytes and applied after decoding.
            return ApplyExifOrientation(DecodeJpeg(bytes), JpegExifOrientation(bytes));
        case PictureFileKind::Png:
            return DecodePng(bytes);
        case PictureFileKind::Webp:
            return DecodeWebp(bytes);
        case PictureFileKind::Gif:
            return DecodeGif(bytes);
        case PictureFileKind::Tiff:
            return DecodeTiff(bytes);
    }
    // Reached only for a value outside the enumerators, such as an integer cast to the enum; with
    // no default case, a compiler can warn about a kind left out of the switch.
    throw Error("Неизвестный формат изображения");
}

Bitmap24 DecodePicture(std::span<const uint8_t> bytes) {
    return DecodePictureOfKind(KnownKind(bytes), bytes);
}

PictureFileKind KindOfPictureFile(const InputFile& file) {
    // The size is checked before anything is read, so an oversized file throws with its path on
    // both the BMP path and the in-memory path.
    if (file.Size() > kMaxPictureFileBytes) {
        throw Error("Файл \"" + file.Path().string() + "\" слишком велик");
    }
    std::array<uint8_t, kSignatureBytes> start{};
    // A 5-byte file reads and tests 5 bytes; a 20-byte file reads only the first 12.
    const auto size = static_cast<size_t>(std::min<uint64_t>(file.Size(), start.size()));
    file.ReadAt(0, std::span(start.data(), size));
    return KnownKind(std::span(start.data(), size));
}

PixelBuffer ReadWholeFile(const InputFile& file) {
    PixelBuffer bytes;
    // Sized without clearing, because the read that follows asks for every byte of the file.
    bytes.ResizeForOverwrite(static_cast<size_t>(file.Size()));
    file.ReadAt(0, std::span(bytes.data(), bytes.size()));
    return bytes;
}

Bitmap24 ReadPictureFile(const std::filesystem::path& path) {
    const InputFile file(path);
    const PictureFileKind kind = KindOfPictureFile(file);
    // BMP is the only kind not read whole into memory; its rows come from the file through the
    // reader.
    if (kind == PictureFileKind::Bmp) {
        BmpFileReader reader(file);
        return reader.ReadPicture();
    }
    const PixelBuffer bytes = ReadWholeFile(file);
    return DecodePictureOfKind(kind, std::span(bytes.data(), bytes.size()));
}

std::span<const PictureFileType> ReadablePictureTypes() {
    static constexpr PictureFileType kTypes[] = {
        {"BMP", "*.bmp"},   {"JPEG", "*.jpg *.jpeg"}, {"PNG", "*.png"},
        {"WebP", "*.webp"}, {"GIF", "*.gif"},         {"TIFF", "*.tif *.tiff"},
    };
    return kTypes;
}

bool NamesPngFile(const std::filesystem::path& path) {
    // extension() keeps the dot. Each char is cast to unsigned char before tolower, so bytes above
    // 127 are not passed as negative values; ".PNG" becomes ".png".
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".png";
}

// Any other name, including ".jpg" or no extension at all, is written as BMP.
void WritePictureFile(const std::filesystem::path& path, const Bitmap24& picture) {
    if (NamesPngFile(path)) {
        WritePngFile(path, picture);
    } else {
        WriteBmpFile(path, picture);
    }
}

}  // namespace kw
