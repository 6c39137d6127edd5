#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Bitmap24.h"

struct jpeg_compress_struct;

namespace kw {

// The longest side a JPEG file can have (libjpeg's JPEG_MAX_DIMENSION).
inline constexpr int64_t kMaxJpegSide = 65500;
// Throws kw::Error, in the words of CheckPictureSize, for a size no JPEG can hold.
void CheckJpegSize(int64_t width, int64_t height);

// Sets a created libjpeg compressor up as the encoder does, for a picture of width x height
// in blue-green-red rows: baseline JFIF, YCbCr with the chroma halved horizontally only,
// libjpeg's standard quality tables, default (fixed) Huffman tables and the accurate DCT. The
// destination is left to the caller.
void SetUpCompressor(jpeg_compress_struct& cinfo, int width, int height, int quality);

// Encodes a 24-bit picture as a baseline JFIF JPEG (YCbCr, 4:2:2) in memory, with a quality
// and a comment, and keeps the bytes until the picture object, the quality or the comment
// changes.
class JpegEncoder {
public:
    explicit JpegEncoder(const Bitmap24* graphic = nullptr);

    // The graphic is not owned; a different object empties the cache.
    void SetGraphic(const Bitmap24* graphic);
    // Limited to 1..100; a changed value empties the cache.
    void SetQuality(int quality);
    int Quality() const { return quality_; }
    // The comment as Windows-1251 bytes, stored in a COM segment when not empty.
    void SetComment(const std::string& comment);
    const std::string& Comment() const { return comment_; }

    // The encoded bytes, encoding first when the cache is empty. Throws kw::Error
    // ("Own: Error in IJL function.") when encoding fails; the cache stays empty then.
    const std::vector<uint8_t>& GetJpegStream();
    void ClearCache() { cache_.clear(); }
    // How many encodings this writer has run; lets callers and tests see the cache at work.
    int EncodeCount() const { return encodeCount_; }

private:
    void Encode();

    const Bitmap24* graphic_ = nullptr;
    std::vector<uint8_t> cache_;
    int quality_ = 80;
    std::string comment_;
    int encodeCount_ = 0;
};

// Encodes a card and returns its bytes, which the writer keeps. With limitKb > 0 the quality
// is searched between 50 and 99 for the largest file of at most limitKb x 1024 bytes and the
// given quality is ignored.
const std::vector<uint8_t>& EncodeCardJpeg(JpegEncoder& writer, const Bitmap24& picture,
                                           const std::string& comment, int quality, int limitKb);

// Writes a card file encoded so and returns the CRC-32 of the bytes written. The file is
// replaced atomically.
uint32_t SaveJpegFile(JpegEncoder& writer, const Bitmap24& picture, const std::string& comment,
                      int quality, const std::filesystem::path& fileName, int limitKb);

}  // namespace kw
