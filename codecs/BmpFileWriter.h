#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "base/AtomicFile.h"
#include "base/Bitmap24.h"
#include "base/PixelBuffer.h"
#include "codecs/BmpRows.h"
#include "codecs/PictureWriter.h"

namespace kw {

// Writes a BMP file (bottom-up, in the given format) a band of rows at a time, each band at
// its place in the file, without an image of the whole file in memory: 24-bit rows go out as
// they are, other depths through a small buffer. The file replaces the target only on
// Commit(); until then the target is untouched.
class BmpFileWriter : public PictureWriter {
public:
    // Throws kw::Error, before any file is made, when the picture cannot be written as BMP.
    BmpFileWriter(const std::filesystem::path& path, int width, int height,
                  const BmpFormat& format);

    // Picture rows first .. first + count - 1, top row first, from rows `stride` bytes apart.
    void WriteRowsAt(int first, int count, const uint8_t* rows, size_t stride);
    void WriteRows(int count, const uint8_t* rows, size_t stride) override;
    void Commit() override;

private:
    void WriteVerbatim(int first, int count, const uint8_t* rows, size_t stride);
    void WriteEncoded(int first, int count, const uint8_t* rows, size_t stride);
    uint64_t RunOffset(int first, int count) const;

    int width_;
    int height_;
    std::vector<uint8_t> header_;
    BmpRowEncoder encoder_;
    AtomicFile file_;
    PixelBuffer staging_;
    int next_ = 0;
};

}  // namespace kw
