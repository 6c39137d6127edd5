#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "base/Bitmap24.h"

namespace kw {

// True when the bytes start with a JPEG start-of-image marker and the next marker's 0xFF.
bool LooksLikeJpeg(std::span<const uint8_t> bytes);

// Decodes a JPEG (baseline or progressive; grey, YCbCr, RGB or CMYK) with libjpeg-turbo into a
// 24-bit bitmap. Throws kw::Error with a clear message for damaged or hostile data: data that
// ends early or is corrupt anywhere, a size over maxPixels, or a declared size that the file's
// bytes are too few to hold, so that memory follows the data rather than the header.
Bitmap24 DecodeJpeg(std::span<const uint8_t> bytes, int64_t maxPixels = Bitmap24::kMaxPixels);

// The same decoding a band of rows at a time, top row first, for a reader that never holds
// the whole picture. The bytes must outlive the reader. Throws kw::Error as DecodeJpeg does,
// from the constructor for the headers and from ReadRows for the data; after the last row
// the rest of the file is checked too.
class JpegRowReader {
public:
    explicit JpegRowReader(std::span<const uint8_t> bytes,
                           int64_t maxPixels = Bitmap24::kMaxPixels);
    ~JpegRowReader();
    JpegRowReader(const JpegRowReader&) = delete;
    JpegRowReader& operator=(const JpegRowReader&) = delete;

    int Width() const;
    int Height() const;
    // The next count rows, to rows `stride` bytes apart.
    void ReadRows(int count, uint8_t* out, size_t stride);

private:
    struct Decompressor;
    std::unique_ptr<Decompressor> d_;
};

}  // namespace kw
