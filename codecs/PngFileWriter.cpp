/*
 * Streams an 8-bit RGB PNG into an AtomicFile. libpng's output callback gathers bytes into a 256
 * KiB block, which is written at the running offset whenever the next piece would overflow it.
 * Each libpng call runs under the trap, so a libpng error or a refused block comes out as
 * kw::Error, with the kept write error preferred over libpng's text. The constructor writes the
 * header and WriteRows feeds rows in order. Commit ends the stream, writes the last partial block
 * and only then commits the file.
 */
#include "codecs/PngFileWriter.h"

#include <png.h>

#include <optional>
#include <string>
#include <vector>

#include "base/AtomicFile.h"
#include "base/Error.h"
#include "codecs/PngErrorTrap.h"

namespace kw {
namespace {

// 256 << 10 = 262144 bytes.
constexpr size_t kBlockBytes = size_t{256} << 10;

}  // namespace

// The compressor, its error trap and the file it fills. A write error cannot pass through
// libpng's frames as an exception: it is kept as text and libpng is ended through png_error.
struct PngFileWriter::Compressor {
    explicit Compressor(const std::filesystem::path& path) : file(path) {
        // The reserved capacity is the threshold at which Write sends the block to the file.
        block.reserve(kBlockBytes);
        png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &trap, PngTrapError, PngTrapWarning);
        if (png != nullptr) {
            info = png_create_info_struct(png);
        }
        if (png == nullptr || info == nullptr) {
            png_destroy_write_struct(&png, &info);
            throw Error("Недостаточно памяти для записи PNG");
        }
        png_set_write_fn(png, this, Write, FlushNothing);
    }
    ~Compressor() { png_destroy_write_struct(&png, &info); }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;

    static Compressor& Of(png_structp png) {
        return *static_cast<Compressor*>(png_get_io_ptr(png));
    }
    static void FlushNothing(png_structp) {}
    static void Write(png_structp png, png_bytep bytes, size_t count) {
        Compressor& self = Of(png);
        // Never grown past what it holds: libpng hands out at most a chunk's worth at a time.
        if (self.block.size() + count > self.block.capacity() && !self.WriteBlock()) {
            // This ends in PngTrapError's longjmp, and Guarded then throws the kept write error.
            png_error(png, "write");
        }
        self.block.insert(self.block.end(), bytes, bytes + count);
    }
    // False, with the error kept, when the file refuses the block.
    bool WriteBlock() {
        try {
            file.WriteAt(written, std::span(block.data(), block.size()));
            // The offset advances only after a successful write, so each block lands right after
            // the last.
            written += block.size();
            block.clear();
            return true;
        } catch (const Error& e) {
            writeError = e.what();
            return false;
        }
    }

    template <typename Step>
    void Guarded(Step&& step) {
        if (!RunPngGuarded(trap, step)) {
            throw Error(
                writeError.value_or(std::string("Ошибка записи PNG (") + trap.message + ")"));
        }
    }

    AtomicFile file;
    std::vector<uint8_t> block;
    uint64_t written = 0;
    std::optional<std::string> writeError;
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngErrorTrap trap{};
};

PngFileWriter::PngFileWriter(const std::filesystem::path& path, int width, int height) {
    // A zero width or height is refused as well, since a PNG header cannot hold it.
    CheckPictureSize(width, height);  // before the file is begun
    if (width == 0 || height == 0) {
        throw Error("Пустое изображение нельзя записать в PNG");
    }
    c_ = std::make_unique<Compressor>(path);
    c_->Guarded([&] {
        png_set_IHDR(c_->png, c_->info, static_cast<png_uint_32>(width),
                     static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(c_->png, c_->info);
        // Set after the header so that each row is taken in the bitmap's blue, green, red order.
        png_set_bgr(c_->png);
    });
}

PngFileWriter::~PngFileWriter() = default;

void PngFileWriter::WriteRows(int count, const uint8_t* rows, size_t stride) {
    c_->Guarded([&] {
        for (int i = 0; i < count; ++i) {
            png_write_row(c_->png, rows + stride * static_cast<size_t>(i));
        }
    });
}

void PngFileWriter::Commit() {
    c_->Guarded([&] { png_write_end(c_->png, c_->info); });
    // png_write_end can leave bytes in the block; they reach the file before the target is
    // replaced.
    if (!c_->block.empty() && !c_->WriteBlock()) {
        throw Error(*c_->writeError);
    }
    c_->file.Commit();
}

void WritePngFile(const std::filesystem::path& path, const Bitmap24& picture) {
    PngFileWriter writer(path, picture.Width(), picture.Height());
    // The whole picture is written as one band.
    writer.WriteRows(picture.Height(), picture.Data(), picture.Stride());
    writer.Commit();
}

}  // namespace kw
