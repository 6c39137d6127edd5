/*
 * Decodes the first TIFF image from bytes in memory through libtiff's client I/O callbacks. A
 * MemoryFile is the handle: it keeps the read position and the first error libtiff reports.
 * libtiff's RGBA image reader fills a raster one band of rows at a time, and PutRows lays each
 * band over white into the 24-bit bitmap. Bands are placed from the bottom up when the stored
 * orientation starts at the bottom. The open options cap any single allocation libtiff makes, and
 * owning wrappers close the file, free the options and end the reader however decoding ends.
 */
#include "codecs/TiffDecoder.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/Error.h"
#include "codecs/DecodedPicture.h"

namespace kw {
namespace {

// Enough for a strip or tile of any picture under the size limit; a header cannot make libtiff
// take more at once.
constexpr tmsize_t kMaxLibraryAllocation = tmsize_t{512} << 20;
// The raster of one band of rows, four bytes a pixel.
constexpr size_t kBandBytes = size_t{32} << 20;

// An empty firstError means no error has been reported yet.
struct MemoryFile {
    std::span<const uint8_t> bytes;
    uint64_t position = 0;
    std::string firstError;
};

MemoryFile& FileOf(thandle_t handle) {
    return *static_cast<MemoryFile*>(handle);
}

tmsize_t Read(thandle_t handle, void* out, tmsize_t count) {
    MemoryFile& f = FileOf(handle);
    // After a seek past the end, position exceeds the size, so left is 0 and Read returns 0 bytes.
    const uint64_t left = f.bytes.size() - std::min<uint64_t>(f.position, f.bytes.size());
    const auto n = static_cast<size_t>(std::min<uint64_t>(left, static_cast<uint64_t>(count)));
    std::memcpy(out, f.bytes.data() + f.position, n);
    f.position += n;
    return static_cast<tmsize_t>(n);
}

// The file is opened for reading only, so nothing is ever written.
tmsize_t Write(thandle_t, void*, tmsize_t) {
    return 0;
}

toff_t Seek(thandle_t handle, toff_t offset, int whence) {
    MemoryFile& f = FileOf(handle);
    // SEEK_SET counts from 0. Positions are not bounded here; Read copes with one past the end.
    const uint64_t base = whence == SEEK_CUR ? f.position : whence == SEEK_END ? f.bytes.size() : 0;
    f.position = base + offset;
    return f.position;
}

int Close(thandle_t) {
    return 0;
}

toff_t Size(thandle_t handle) {
    return FileOf(handle).bytes.size();
}

// Only the first message is kept; later ones are dropped.
int KeepFirstError(TIFF*, void* handle, const char* module, const char* format, va_list args) {
    MemoryFile& f = FileOf(handle);
    if (f.firstError.empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        // libtiff may pass a null module, which becomes an empty prefix.
        f.firstError = std::string(module != nullptr ? module : "") + ": " + text;
    }
    return 1;
}

int IgnoreWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
struct OptionsRelease {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// The picture's raster reader, ended however decoding ends.
struct RgbaImage {
    TIFFRGBAImage image{};
    bool begun = false;
    // The reader is ended only if TIFFRGBAImageBegin succeeded.
    ~RgbaImage() {
        if (begun) {
            TIFFRGBAImageEnd(&image);
        }
    }
};

[[noreturn]] void ThrowTiffError(const MemoryFile& file, const char* fallback) {
    throw Error("Файл TIFF повреждён (" + (file.firstError.empty() ? fallback : file.firstError) +
                ")");
}

// Premultiplied, as libtiff hands out every alpha, the paper adds 255 - a to each sample.
void PutRows(const std::vector<uint32_t>& raster, int rows, Bitmap24& picture, int firstRow) {
    const int width = picture.Width();
    for (int y = 0; y < rows; ++y) {
        const uint32_t* in = raster.data() + size_t(width) * y;
        uint8_t* out = picture.Row(firstRow + y);
        for (int x = 0; x < width; ++x, out += 3) {
            // For premultiplied red 100 with alpha 128, paper is 127 and the output is 227; the
            // sum is clamped at 255.
            const uint32_t paper = 255 - TIFFGetA(in[x]);
            out[0] = static_cast<uint8_t>(std::min<uint32_t>(255, TIFFGetB(in[x]) + paper));
            out[1] = static_cast<uint8_t>(std::min<uint32_t>(255, TIFFGetG(in[x]) + paper));
            out[2] = static_cast<uint8_t>(std::min<uint32_t>(255, TIFFGetR(in[x]) + paper));
        }
    }
}

// Rows read at a time: whole strips or tiles where they fit the band, so that none is decoded
// twice, else as many rows as fit.
int BandRows(TIFF* tiff, int width, int height) {
    uint32_t layoutRows = 0;
    if (!TIFFGetField(tiff, TIFFIsTiled(tiff) ? TIFFTAG_TILELENGTH : TIFFTAG_ROWSPERSTRIP,
                      &layoutRows)) {
        // Without the tag, each strip or tile counts as one row.
        layoutRows = 1;
    }
    // A 1000-pixel row takes 4000 bytes, so 33554432 / 4000 = 8388 rows fit in a band.
    const auto fitting =
        static_cast<int64_t>(std::max<size_t>(1, kBandBytes / (size_t{4} * width)));
    const int64_t whole = std::clamp<int64_t>(layoutRows, 1, height);
    // With 16 rows per strip, 8388 / 16 = 524 strips give 8384 rows. A strip of 10000 rows in a
    // picture of 20000 rows exceeds 8388, so the band is 8388 rows. A picture of 500 rows caps the
    // band at 500.
    const int64_t rows = whole <= fitting ? whole * std::max<int64_t>(1, fitting / whole) : fitting;
    return static_cast<int>(std::min<int64_t>(rows, height));
}

// The orientations whose first stored row is the picture's bottom one, as libtiff reads them.
bool StoredBottomUp(uint16_t orientation) {
    return orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT ||
           orientation == ORIENTATION_RIGHTBOT || orientation == ORIENTATION_LEFTBOT;
}

}  // namespace

bool LooksLikeTiff(std::span<const uint8_t> bytes) {
    if (bytes.size() < 4) {
        return false;
    }
    // "II" is little-endian with the version in byte 2; "MM" is big-endian with it in byte 3.
    // Version 42 is classic TIFF and 43 is BigTIFF.
    const bool little = bytes[0] == 'I' && bytes[1] == 'I' && bytes[3] == 0;
    const bool big = bytes[0] == 'M' && bytes[1] == 'M' && bytes[2] == 0;
    const uint8_t version = little ? bytes[2] : bytes[3];
    return (little || big) && (version == 42 || version == 43);
}

Bitmap24 DecodeTiff(std::span<const uint8_t> bytes, int64_t maxPixels) {
    MemoryFile file{bytes, 0, {}};
    const std::unique_ptr<TIFFOpenOptions, OptionsRelease> options(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), KeepFirstError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), IgnoreWarning, nullptr);
    // No single libtiff allocation may exceed 512 MiB.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), kMaxLibraryAllocation);
    // "m": the bytes are never mapped, every read goes through Read.
    const std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpenExt(
        "TIFF", "rm", &file, Read, Write, Seek, Close, Size, nullptr, nullptr, options.get()));
    if (!tiff) {
        ThrowTiffError(file, "заголовок не читается");
    }
    uint32_t width = 0;
    uint32_t height = 0;
    // A missing tag leaves 0 for CheckDecodedSize to judge.
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    CheckDecodedSize("TIFF", width, height, maxPixels);
    char why[1024] = {};
    RgbaImage rgba;
    if (!TIFFRGBAImageOK(tiff.get(), why) ||
        !(rgba.begun = TIFFRGBAImageBegin(&rgba.image, tiff.get(), 0, why) != 0)) {
        throw Error(std::string("Этот вид TIFF не поддерживается (") + why + ")");
    }
    // Asking for top-left lets libtiff flip the rows within each band itself.
    rgba.image.req_orientation = ORIENTATION_TOPLEFT;
    Bitmap24 picture = Bitmap24::ForOverwrite(static_cast<int>(width), static_cast<int>(height));
    const int band = BandRows(tiff.get(), picture.Width(), picture.Height());
    // One 32-bit RGBA value per pixel for a full band.
    std::vector<uint32_t> raster(size_t{width} * static_cast<size_t>(band));
    const bool bottomUp = StoredBottomUp(rgba.image.orientation);
    for (int y = 0; y < picture.Height(); y += band) {
        const int rows = std::min(band, picture.Height() - y);
        // The stored row at which this band starts.
        rgba.image.row_offset = y;
        // A kept error fails the band even when the call reports success.
        if (!TIFFRGBAImageGet(&rgba.image, raster.data(), width, static_cast<uint32_t>(rows)) ||
            !file.firstError.empty()) {
            ThrowTiffError(file, "данные изображения не читаются");
        }
        // libtiff turns each band over by itself; the bands' order is ours to turn.
        PutRows(raster, rows, picture, bottomUp ? picture.Height() - y - rows : y);
    }
    return picture;
}

}  // namespace kw
