/*
 * Converts between Bitmap24 and BMP bytes. In memory, DecodeBmp and EncodeBmp pair the layout from
 * BmpRows with its row decoder or encoder. For files, ReadBmpFile and WriteBmpFile hand the work
 * to BmpFileReader and BmpFileWriter.
 */
#include "codecs/BmpCodec.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/Error.h"
#include "base/InputFile.h"
#include "codecs/BmpFileReader.h"
#include "codecs/BmpFileWriter.h"
#include "codecs/BmpRows.h"

namespace kw {

Bitmap24 DecodeBmp(std::span<const uint8_t> bytes) {
    // The whole buffer is the file, so its size is the file size that the pixel rows must fit in.
    const BmpLayout layout = ReadBmpLayout(bytes, bytes.size());
    const BmpRowDecoder decoder(layout);
    Bitmap24 out =
        Bitmap24::ForOverwrite(static_cast<int>(layout.width), static_cast<int>(layout.height));
    for (int y = 0; y < out.Height(); ++y) {
        decoder.Decode(bytes.data() + layout.RowOffset(y), out.Row(y));
    }
    out.SetFormat(layout.format);
    return out;
}

std::vector<uint8_t> EncodeBmp(const Bitmap24& bitmap) {
    const BmpFormat& format = bitmap.Format();
    std::vector<uint8_t> out = BmpHeaderBytes(bitmap.Width(), bitmap.Height(), format);
    BmpRowEncoder encoder(format, bitmap.Width());
    const size_t pixelOffset = out.size();
    out.resize(pixelOffset + encoder.Stride() * static_cast<size_t>(bitmap.Height()));
    for (int y = 0; y < bitmap.Height(); ++y) {
        // The header gives a positive height, so rows are stored bottom-up: with height 3, picture
        // row 0 lands in file row 2.
        const size_t row = static_cast<size_t>(bitmap.Height() - 1 - y);
        encoder.Encode(bitmap.Row(y), out.data() + pixelOffset + encoder.Stride() * row);
    }
    return out;
}

Bitmap24 ReadBmpFile(const std::filesystem::path& path) {
    const InputFile file(path);
    // A file above kMaxBmpFileBytes is refused before any header is read.
    if (file.Size() > kMaxBmpFileBytes) {
        throw Error("Файл \"" + path.string() + "\" слишком велик");
    }
    try {
        BmpFileReader reader(file);
        return reader.ReadPicture();
    } catch (const Error& e) {
        // Reader errors are rethrown with the file name appended.
        throw Error(std::string(e.what()) + " (\"" + path.string() + "\")");
    }
}

void WriteBmpFile(const std::filesystem::path& path, const Bitmap24& bitmap) {
    BmpFileWriter writer(path, bitmap.Width(), bitmap.Height(), bitmap.Format());
    writer.WriteRows(bitmap.Height(), bitmap.Data(), bitmap.Stride());
    writer.Commit();
}

}  // namespace kw
