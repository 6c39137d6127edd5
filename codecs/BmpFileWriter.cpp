/*
 * Writes a BMP through an AtomicFile. The constructor checks and writes the header and reserves
 * the full file size. Each band then goes to its own offset, so bands may come in any order
 * through WriteRowsAt or in sequence through WriteRows, and Commit publishes the file.
 */
#include "codecs/BmpFileWriter.h"

#include <sys/uio.h>

#include <algorithm>
#include <array>

namespace kw {
namespace {

constexpr size_t kStagingBytes = size_t{256} << 10;

}  // namespace

// Members are initialised in declaration order, so header_, and with it the BmpHeaderBytes check,
// exists before file_ is constructed; a bad format throws first.
BmpFileWriter::BmpFileWriter(const std::filesystem::path& path, int width, int height,
                             const BmpFormat& format)
    : width_(width),
      height_(height),
      header_(BmpHeaderBytes(width, height, format)),
      encoder_(format, width),
      file_(path) {
    file_.Reserve(header_.size() + encoder_.Stride() * static_cast<uint64_t>(height));
    file_.WriteAt(0, header_);
}

void BmpFileWriter::WriteRows(int count, const uint8_t* rows, size_t stride) {
    WriteRowsAt(next_, count, rows, stride);
    // next_ advances by count, so consecutive WriteRows calls fill the picture from the top down.
    next_ += count;
}

void BmpFileWriter::WriteRowsAt(int first, int count, const uint8_t* rows, size_t stride) {
    if (count <= 0) {
        return;
    }
    if (encoder_.Verbatim()) {
        WriteVerbatim(first, count, rows, stride);
    } else {
        WriteEncoded(first, count, rows, stride);
    }
}

void BmpFileWriter::Commit() {
    file_.Commit();
}

// Where the file's run of rows for picture rows first .. first + count - 1 starts: the file
// is bottom-up, so the band's last row comes first.
uint64_t BmpFileWriter::RunOffset(int first, int count) const {
    // Example: with height 100, the band first 10, count 10 starts at file row 100 - 10 - 10 = 80,
    // that is header size plus 80 strides, because the file holds the bottom row first.
    return header_.size() + encoder_.Stride() * static_cast<uint64_t>(height_ - first - count);
}

void BmpFileWriter::WriteVerbatim(int first, int count, const uint8_t* rows, size_t stride) {
    const size_t pixels = static_cast<size_t>(width_) * 3;
    const size_t padding = encoder_.Stride() - pixels;
    static constexpr std::array<uint8_t, 4> kZeros{};
    std::vector<iovec> parts;
    parts.reserve(static_cast<size_t>(count) * 2);
    // Rows are gathered from the band's last to its first, so one gathered write fills the file
    // run bottom-up. A 5-pixel row is 15 bytes plus 1 zero byte of padding to its 16-byte stride.
    for (int i = count - 1; i >= 0; --i) {
        // pwritev only reads the parts; iovec just lacks the const.
        parts.push_back({const_cast<uint8_t*>(rows + stride * static_cast<size_t>(i)), pixels});
        if (padding != 0) {
            parts.push_back({const_cast<uint8_t*>(kZeros.data()), padding});
        }
    }
    file_.WriteAt(RunOffset(first, count), parts);
}

void BmpFileWriter::WriteEncoded(int first, int count, const uint8_t* rows, size_t stride) {
    const size_t fileStride = encoder_.Stride();
    // At least one row per chunk, so a stride above 256 KiB still makes progress. Example: first
    // 0, count 5, chunk 2 writes picture rows 4,3, then 2,1, then 0, each chunk as one run of the
    // file.
    const int chunk = static_cast<int>(std::max<size_t>(1, kStagingBytes / fileStride));
    staging_.ResizeForOverwrite(fileStride * static_cast<size_t>(std::min(chunk, count)));
    // From the band's bottom up, so that every chunk is one run of the file.
    for (int done = 0; done < count; done += chunk) {
        const int n = std::min(chunk, count - done);
        const int top = first + count - done - n;
        for (int i = 0; i < n; ++i) {
            encoder_.Encode(rows + stride * static_cast<size_t>(top - first + n - 1 - i),
                            staging_.data() + fileStride * static_cast<size_t>(i));
        }
        file_.WriteAt(RunOffset(top, n), std::span(staging_.data(), fileStride * size_t(n)));
    }
}

}  // namespace kw
