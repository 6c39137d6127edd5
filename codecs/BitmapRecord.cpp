/*
 * Stores bitmaps in a byte stream as length-prefixed BMP files, built by EncodeBmp and parsed by
 * DecodeBmp.
 */
#include "codecs/BitmapRecord.h"

#include "base/Error.h"
#include "codecs/BmpCodec.h"

namespace kw {

void WriteBitmapRecord(std::vector<uint8_t>& stream, const Bitmap24& bitmap) {
    const std::vector<uint8_t> bmp = EncodeBmp(bitmap);
    const auto length = static_cast<uint32_t>(bmp.size());
    // Low byte first: a 70000-byte BMP (0x11170) gives 70 11 01 00.
    for (int shift = 0; shift < 32; shift += 8) {
        stream.push_back(static_cast<uint8_t>(length >> shift));
    }
    stream.insert(stream.end(), bmp.begin(), bmp.end());
}

void ReadBitmapRecord(ByteReader& stream, Bitmap24& bitmap) {
    const int32_t length = stream.I32();
    if (length < 0) {
        throw Error("Ошибка чтения потока: недопустимая длина изображения");
    }
    Bitmap24 loaded = DecodeBmp(stream.Take(static_cast<size_t>(length)));
    // Decoding into a local first keeps bitmap untouched when Take or DecodeBmp throws.
    bitmap = std::move(loaded);
}

}  // namespace kw
