#include "gallery/GalleryFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <utility>

#include "base/ByteReader.h"
#include "base/Error.h"
#include "base/FileIo.h"
#include "codecs/BitmapRecord.h"
#include "codecs/BmpCodec.h"
#include "gallery/Deflater.h"

namespace kw {
namespace {

constexpr char kTag[] = "PXK01";
constexpr size_t kTagSize = 5;
constexpr size_t kFixedBodyBytes =
    GalleryParams::kSize + GalleryDescription::kSize + Gallery::kPlaces * GalleryCardData::kSize;
constexpr const char* kTruncated = "Файл галереи обрезан: данные кончаются внутри записи";

class Inflater {
public:
    Inflater() {
        if (inflateInit(&stream_) != Z_OK) {
            throw Error("Не удалось начать распаковку галереи");
        }
    }
    ~Inflater() { inflateEnd(&stream_); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Inflates the one zlib stream that must fill `input` exactly.
    std::vector<uint8_t> Run(std::span<const uint8_t> input) {
        // The fixed records compress to almost nothing and pictures about fourfold: most
        // bodies fit at once, without growing (and filling) the buffer again.
        std::vector<uint8_t> out(
            std::min(kMaxGalleryBodyBytes + 1, kFixedBodyBytes + input.size() * 4));
        stream_.next_in = const_cast<Bytef*>(input.data());  // zlib only reads the input
        stream_.avail_in = static_cast<uInt>(input.size());
        for (;;) {
            if (stream_.total_out == out.size()) {
                if (out.size() > kMaxGalleryBodyBytes) {
                    throw Error("Файл галереи слишком велик: распакованные данные больше " +
                                std::to_string(kMaxGalleryBodyBytes >> 20) + " МБ");
                }
                out.resize(std::min(kMaxGalleryBodyBytes + 1, out.size() * 2));
            }
            stream_.next_out = out.data() + stream_.total_out;
            stream_.avail_out = static_cast<uInt>(out.size() - stream_.total_out);
            const int rc = inflate(&stream_, Z_NO_FLUSH);
            if (rc == Z_STREAM_END) {
                break;
            }
            if (rc == Z_BUF_ERROR && stream_.avail_in == 0) {
                throw Error("Файл галереи обрезан: сжатые данные кончаются раньше времени");
            }
            if (rc != Z_OK && rc != Z_BUF_ERROR) {
                throw Error(std::string("Файл галереи повреждён: ") +
                            (stream_.msg != nullptr ? stream_.msg : "ошибка распаковки"));
            }
        }
        if (stream_.avail_in != 0) {
            throw Error("Файл галереи повреждён: после сжатых данных есть лишние байты");
        }
        out.resize(stream_.total_out);
        return out;
    }

private:
    z_stream stream_{};
};

// Width and height from a BMP header, read before decoding so that a picture of the wrong
// size is refused without ever allocating its pixels.
std::optional<std::pair<int64_t, int64_t>> BmpDimensions(std::span<const uint8_t> bmp) {
    if (bmp.size() < 26 || bmp[0] != 'B' || bmp[1] != 'M') {
        return std::nullopt;
    }
    ByteReader header(bmp.subspan(14), kTruncated);
    const uint32_t headerSize = header.U32();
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

Bitmap24 ReadPicture(ByteReader& body, int index) {
    const std::string place = "Карточка " + PlaceNumber(index) + ": ";
    const int32_t length = body.I32();
    if (length < 0 || length > kMaxPictureRecordBytes) {
        throw Error(place + "недопустимая длина рисунка (" + std::to_string(length) + " байт)");
    }
    const std::span<const uint8_t> bmp = body.Take(static_cast<size_t>(length));
    const auto size = BmpDimensions(bmp);
    if (!size) {
        throw Error(place + "рисунок не в формате BMP");
    }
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

Gallery ParseBody(std::span<const uint8_t> bytes) {
    Gallery gallery;
    ByteReader body(bytes, kTruncated);
    const auto copyInto = [&body](auto& area) {
        const auto part = body.Take(area.size());
        std::copy(part.begin(), part.end(), area.begin());
    };
    copyInto(gallery.Params().Bytes());
    copyInto(gallery.DescriptionArea().Bytes());
    for (int index = 0; index < Gallery::kPlaces; ++index) {
        GalleryCardData data;
        copyInto(data.Bytes());
        GalleryPlace& card = gallery.Place(index);
        if (data.Used()) {
            card.Place(ReadPicture(body, index));
        }
        card.Data() = data;
    }
    if (!body.AtEnd()) {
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
            CheckGalleryPictureSize(card.Picture().Width(), card.Picture().Height());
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
    if (fileBytes.size() < kTagSize) {
        throw Error("Файл галереи обрезан: нет даже заголовка");
    }
    if (std::memcmp(fileBytes.data(), kTag, kTagSize) != 0) {
        throw Error("Неверный заголовок файла");
    }
    Inflater inflater;
    return ParseBody(inflater.Run(fileBytes.subspan(kTagSize)));
}

Gallery ReadGalleryFile(const std::filesystem::path& fileName) {
    return DecodeGallery(ReadFileBytes(fileName, kMaxGalleryFileBytes));
}

bool HasGalleryTag(const std::filesystem::path& fileName) {
    std::ifstream file(fileName, std::ios::binary);
    char tag[kTagSize] = {};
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
