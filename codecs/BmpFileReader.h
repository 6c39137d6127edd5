#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Bitmap24.h"
#include "base/InputFile.h"
#include "base/PixelBuffer.h"
#include "codecs/BmpRows.h"

namespace kw {

// Reads the rows of a BMP file straight into picture rows, any band of them at a time: a
// 24-bit file's rows are read in place (their padding skipped, a bottom-up file's order
// reversed by where each row goes), other depths through a small buffer that is decoded as
// it fills. The file must outlive the reader.
class BmpFileReader {
public:
    // Reads and checks the headers; throws kw::Error as DecodeBmp does.
    explicit BmpFileReader(const InputFile& file);

    int Width() const { return static_cast<int>(layout_.width); }
    int Height() const { return static_cast<int>(layout_.height); }
    const BmpFormat& Format() const { return layout_.format; }

    // Picture rows first .. first + count - 1, top row first, to rows `stride` bytes apart.
    void ReadRows(int first, int count, uint8_t* out, size_t stride);
    // The whole picture, its format remembered.
    Bitmap24 ReadPicture();

private:
    void ReadVerbatim(int first, int count, uint8_t* out, size_t stride);
    void ReadDecoded(int first, int count, uint8_t* out, size_t stride);

    const InputFile& file_;
    BmpLayout layout_;
    BmpRowDecoder decoder_;
    PixelBuffer staging_;
};

}  // namespace kw
