#include "codecs/BmpFileReader.h"

#include <sys/uio.h>

#include <algorithm>
#include <array>
#include <vector>

namespace kw {
namespace {

// File bytes decoded per read: small enough to stay in the cache between read and decode.
constexpr size_t kStagingBytes = size_t{256} << 10;

BmpLayout LayoutOf(const InputFile& file) {
    std::array<uint8_t, kBmpHeadBytes> head{};
    const size_t size = static_cast<size_t>(std::min<uint64_t>(file.Size(), head.size()));
    file.ReadAt(0, std::span(head.data(), size));
    return ReadBmpLayout(std::span(head.data(), size), file.Size());
}

}  // namespace

BmpFileReader::BmpFileReader(const InputFile& file)
    : file_(file), layout_(LayoutOf(file)), decoder_(layout_) {}

void BmpFileReader::ReadRows(int first, int count, uint8_t* out, size_t stride) {
    if (count <= 0) {
        return;
    }
    if (decoder_.Verbatim()) {
        ReadVerbatim(first, count, out, stride);
    } else {
        ReadDecoded(first, count, out, stride);
    }
}

Bitmap24 BmpFileReader::ReadPicture() {
    Bitmap24 picture = Bitmap24::ForOverwrite(Width(), Height());
    ReadRows(0, Height(), picture.Data(), picture.Stride());
    picture.SetFormat(layout_.format);
    return picture;
}

// The file's rows for the band are one run of bytes; each row's pixels go to their picture
// row and its padding to a scrap.
void BmpFileReader::ReadVerbatim(int first, int count, uint8_t* out, size_t stride) {
    const size_t pixels = static_cast<size_t>(layout_.width) * 3;
    const size_t padding = layout_.stride - pixels;
    std::array<uint8_t, 4> scrap{};
    std::vector<iovec> parts;
    parts.reserve(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        const int row = layout_.topDown ? i : count - 1 - i;
        parts.push_back({out + stride * static_cast<size_t>(row), pixels});
        if (padding != 0) {
            parts.push_back({scrap.data(), padding});
        }
    }
    const int firstInFile = layout_.topDown ? first : first + count - 1;
    file_.ReadAt(layout_.RowOffset(firstInFile), parts);
}

void BmpFileReader::ReadDecoded(int first, int count, uint8_t* out, size_t stride) {
    const int chunk = static_cast<int>(std::max<size_t>(1, kStagingBytes / layout_.stride));
    staging_.ResizeForOverwrite(layout_.stride * static_cast<size_t>(std::min(chunk, count)));
    for (int done = 0; done < count; done += chunk) {
        const int rows = std::min(chunk, count - done);
        const int top = first + done;
        // The run of file rows that holds picture rows top .. top + rows - 1.
        const int firstInFile = layout_.topDown ? top : top + rows - 1;
        file_.ReadAt(layout_.RowOffset(firstInFile),
                     std::span(staging_.data(), layout_.stride * static_cast<size_t>(rows)));
        for (int i = 0; i < rows; ++i) {
            const int inRun = layout_.topDown ? i : rows - 1 - i;
            decoder_.Decode(staging_.data() + layout_.stride * static_cast<size_t>(inRun),
                            out + stride * static_cast<size_t>(done + i));
        }
    }
}

}  // namespace kw
