/*
 * Reads and writes the gallery file: a five-byte tag followed by one zlib stream of fixed-size
 * records, where each used card's data record is followed by a length-prefixed BMP picture.
 * Encoding pushes the records through a Deflater into a sink, which is either a growing vector or
 * an AtomicFile written at increasing offsets. Decoding checks the tag and then pulls the
 * compressed bytes through an Inflater, either from memory in one piece or from the file in 256
 * KiB pieces. ParseBody takes the records in the same order DeflateBody writes them. Picture
 * lengths and sizes read from the file are checked against caps before a picture is decoded.
 */
#include "gallery/GalleryFile.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "base/ByteReader.h"
#include "base/Error.h"
#include "base/FileIo.h"
#include "base/InputFile.h"
#include "codecs/BitmapRecord.h"
#include "codecs/BmpCodec.h"
#include "gallery/Deflater.h"
#include "gallery/Inflater.h"

namespace kw {
namespace {

constexpr char kTag[] = "PXK01";
constexpr size_t kTagSize = 5;
// These are the records every file holds whatever is used: the parameters, the description and one
// card-data record per place.
constexpr size_t kFixedBodyBytes =
    GalleryParams::kSize + GalleryDescription::kSize + Gallery::kPlaces * GalleryCardData::kSize;
// Pieces of the file handed to zlib: a few pictures' worth.
constexpr uint64_t kReadPieceBytes = uint64_t{256} << 10;
constexpr const char* kTruncated = "Файл галереи обрезан: данные кончаются внутри записи";

// Width and height from a BMP header, read before decoding so that a picture of the wrong
// size is refused without ever allocating its pixels.
std::optional<std::pair<int64_t, int64_t>> BmpDimensions(std::span<const uint8_t> bmp) {
    // Twenty-six bytes cover the 14-byte file header, the header-size field and the two 16-bit
    // sizes of the smallest info header. Any larger fields are read through a ByteReader that
    // carries kTruncated as its message.
    if (bmp.size() < 26 || bmp[0] != 'B' || bmp[1] != 'M') {
        return std::nullopt;
    }
    ByteReader header(bmp.subspan(14), kTruncated);
    const uint32_t headerSize = header.U32();
    // A 12-byte header holds unsigned 16-bit sizes. A header of 40 bytes or more holds signed
    // 32-bit sizes, where a negative height marks a top-down bitmap.
    if (headerSize == 12) {
        const int64_t width = header.U16();
        return std::pair(width, static_cast<int64_t>(header.U16()));
    }
    if (headerSize < 40) {
        return std::nullopt;
    }
    const int64_t width = header.I32();
    return std::pair(width, static_cast<int64_t>(header.I32()));
}

std::span<const uint8_t> Take(Inflater& body, size_t count) {
    return body.Take(count, kTruncated);
}

Bitmap24 ReadPicture(Inflater& body, int index) {
    const std::string place = "Карточка " + PlaceNumber(index) + ": ";
    const int32_t length = ByteReader(Take(body, 4), kTruncated).I32();
    // The length is refused before Take, so an out-of-range value never makes the inflater produce
    // that many bytes.
    if (length < 0 || length > kMaxPictureRecordBytes) {
        throw Error(place + "недопустимая длина рисунка (" + std::to_string(length) + " байт)");
    }
    const std::span<const uint8_t> bmp = Take(body, static_cast<size_t>(length));
    const auto size = BmpDimensions(bmp);
    if (!size) {
        throw Error(place + "рисунок не в формате BMP");
    }
    // Height is compared by its magnitude, so top-down and bottom-up 126x168 pictures both pass;
    // for example, a height of -168 gives 168.
    const int64_t height = size->second < 0 ? -size->second : size->second;
    if (size->first != GalleryPlace::kPictureWidth || height != GalleryPlace::kPictureHeight) {
        throw Error(place + "рисунок " + std::to_string(size->first) + "x" +
                    std::to_string(height) + " вместо 126x168");
    }
    try {
        return DecodeBmp(bmp);
    } catch (const Error& e) {
        throw Error(place + e.what());
    }
}

Gallery ParseBody(Inflater& body) {
    Gallery gallery;
    // Copies exactly area.size() bytes into a fixed area, taking them through Take with the
    // kTruncated message.
    const auto copyInto = [&body](auto& area) {
        const auto part = Take(body, area.size());
        std::copy(part.begin(), part.end(), area.begin());
    };
    copyInto(gallery.Params().Bytes());
    copyInto(gallery.DescriptionArea().Bytes());
    for (int index = 0; index < Gallery::kPlaces; ++index) {
        GalleryCardData data;
        copyInto(data.Bytes());
        GalleryPlace& card = gallery.Place(index);
        // Only a used card-data record is followed by a picture record, matching DeflateBody; the
        // data is assigned after the picture is placed.
        if (data.Used()) {
            card.Place(ReadPicture(body, index));
        }
        card.Data() = data;
    }
    return gallery;
}

void CheckTag(std::span<const uint8_t> fileStart) {
    if (fileStart.size() < kTagSize) {
        throw Error("Файл галереи обрезан: нет даже заголовка");
    }
    if (std::memcmp(fileStart.data(), kTag, kTagSize) != 0) {
        throw Error("Неверный заголовок файла");
    }
}

// Fails as reading the whole body first and then its records would: a damaged or cut stream
// explains any record it spoils, so that is what is reported.
Gallery InflateGallery(const Inflater::Source& source) {
    Inflater body(source, kMaxGalleryBodyBytes);
    Gallery gallery;
    try {
        gallery = ParseBody(body);
    } catch (const Error&) {
        body.SkipToEnd();
        throw;
    }
    // SkipToEnd reports true when inflated bytes remain after the last record.
    if (body.SkipToEnd()) {
        throw Error("Файл галереи повреждён: после последней карточки есть лишние данные");
    }
    return gallery;
}

// Hands the body to the deflater record by record, so that no copy of the whole body is made.
void DeflateBody(const Gallery& gallery, Deflater& deflater) {
    deflater.Add(gallery.Params().Bytes());
    deflater.Add(gallery.DescriptionArea().Bytes());
    std::vector<uint8_t> record;
    for (int index = 0; index < Gallery::kPlaces; ++index) {
        const GalleryPlace& card = gallery.Place(index);
        deflater.Add(card.Data().Bytes());
        if (card.Used()) {
            // The picture size is checked when writing too, so pictures written here meet the size
            // ReadPicture demands.
            CheckGalleryPictureSize(card.Picture().Width(), card.Picture().Height());
            // One buffer is reused for every picture record and cleared before each.
            record.clear();
            WriteBitmapRecord(record, card.Picture());
            deflater.Add(record);
        }
    }
    deflater.Finish();
}

// The body's size before compression, taking every picture as a 24-bit BMP record: compressed,
// the file is seldom larger, so a buffer of this size takes the file without growing.
size_t LikelyBodyBytes(const Gallery& gallery) {
    // A record head is the 4-byte length plus the 54-byte BMP headers. Rows are padded to 4 bytes:
    // a width of 126 gives 378, rounded up to 380, so a 126x168 picture adds 58 + 380*168 = 63898
    // bytes.
    constexpr size_t kRecordHead = 4 + 54;
    size_t bytes = kFixedBodyBytes;
    for (int index = 0; index < Gallery::kPlaces; ++index) {
        const GalleryPlace& card = gallery.Place(index);
        if (card.Used()) {
            const auto rowBytes =
                (3 * static_cast<size_t>(card.Picture().Width()) + 3) & ~size_t{3};
            bytes += kRecordHead + rowBytes * static_cast<size_t>(card.Picture().Height());
        }
    }
    return bytes;
}

}  // namespace

void EncodeGallery(const Gallery& gallery, const GalleryBytesSink& sink) {
    // The tag goes out uncompressed, before the Deflater starts its stream.
    sink(std::span(reinterpret_cast<const uint8_t*>(kTag), kTagSize));
    Deflater deflater(sink);
    DeflateBody(gallery, deflater);
}

std::vector<uint8_t> EncodeGallery(const Gallery& gallery) {
    std::vector<uint8_t> file;
    file.reserve(kTagSize + LikelyBodyBytes(gallery));
    EncodeGallery(gallery, [&file](std::span<const uint8_t> bytes) {
        file.insert(file.end(), bytes.begin(), bytes.end());
    });
    return file;
}

Gallery DecodeGallery(std::span<const uint8_t> fileBytes) {
    CheckTag(fileBytes);
    std::span<const uint8_t> packed = fileBytes.subspan(kTagSize);
    // The source hands out the whole packed span on its first call and an empty span on every
    // later call.
    return InflateGallery([&packed] { return std::exchange(packed, {}); });
}

// The compressed stream is read from the file a piece at a time as the records need it.
Gallery ReadGalleryFile(const std::filesystem::path& fileName) {
    const InputFile file(fileName);
    CheckFileSize(file, kMaxGalleryFileBytes);
    // The buffer is never larger than the file, so a small file allocates only its own size.
    std::vector<uint8_t> piece(static_cast<size_t>(std::min(file.Size(), kReadPieceBytes)));
    uint64_t offset = 0;
    const auto next = [&]() -> std::span<const uint8_t> {
        const auto size =
            static_cast<size_t>(std::min<uint64_t>(piece.size(), file.Size() - offset));
        const std::span<uint8_t> read(piece.data(), size);
        file.ReadAt(offset, read);
        offset += size;
        return read;
    };
    std::span<const uint8_t> first = next();
    // The tag must lie in the first piece, so a file shorter than five bytes fails here.
    CheckTag(first);
    first = first.subspan(kTagSize);
    // The first piece, minus its tag, is handed out once; later calls read on from the file.
    return InflateGallery([&] { return first.empty() ? next() : std::exchange(first, {}); });
}

bool HasGalleryTag(const std::filesystem::path& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    char tag[kTagSize] = {};
    // A short read fails the stream, so a file under five bytes gives false as an unreadable one
    // does.
    return file.read(tag, kTagSize) && std::memcmp(tag, kTag, kTagSize) == 0;
}

FileStamp WriteGalleryFile(const std::filesystem::path& fileName, const Gallery& gallery,
                           ExistingFile existing) {
    AtomicFile file(fileName, existing);
    uint64_t written = 0;
    EncodeGallery(gallery, [&](std::span<const uint8_t> bytes) {
        file.WriteAt(written, bytes);
        written += bytes.size();
    });
    return file.Commit();
}

}  // namespace kw
