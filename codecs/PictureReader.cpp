#include "codecs/PictureReader.h"

#include <algorithm>
#include <cstring>

#include "base/InputFile.h"
#include "base/PixelBuffer.h"
#include "codecs/BmpFileReader.h"
#include "codecs/ExifOrientation.h"
#include "codecs/JpegDecoder.h"
#include "codecs/PictureFile.h"

namespace kw {
namespace {

class BmpBands : public PictureReader {
public:
    explicit BmpBands(std::unique_ptr<InputFile> file) : file_(std::move(file)), reader_(*file_) {}
    int Width() const override { return reader_.Width(); }
    int Height() const override { return reader_.Height(); }
    void ReadRows(int count, uint8_t* out, size_t stride) override {
        reader_.ReadRows(next_, count, out, stride);
        next_ += count;
    }

private:
    std::unique_ptr<InputFile> file_;
    BmpFileReader reader_;
    int next_ = 0;
};

// A JPEG file is small beside its pixels: its bytes are held, its rows decoded as asked for.
class JpegBands : public PictureReader {
public:
    explicit JpegBands(PixelBuffer bytes)
        : bytes_(std::move(bytes)), reader_(std::span(bytes_.data(), bytes_.size())) {}
    int Width() const override { return reader_.Width(); }
    int Height() const override { return reader_.Height(); }
    void ReadRows(int count, uint8_t* out, size_t stride) override {
        reader_.ReadRows(count, out, stride);
    }

private:
    PixelBuffer bytes_;
    JpegRowReader reader_;
};

// A picture decoded whole, handed out a band at a time: the formats whose libraries decode
// whole pictures, and a JPEG that must be turned, whose last stored row may be the first shown.
class WholeBands : public PictureReader {
public:
    explicit WholeBands(Bitmap24 picture) : picture_(std::move(picture)) {}
    int Width() const override { return picture_.Width(); }
    int Height() const override { return picture_.Height(); }
    void ReadRows(int count, uint8_t* out, size_t stride) override {
        count = std::min(count, picture_.Height() - next_);
        for (int i = 0; i < count; ++i, ++next_) {
            std::memcpy(out + stride * static_cast<size_t>(i), picture_.Row(next_),
                        picture_.Stride());
        }
    }

private:
    Bitmap24 picture_;
    int next_ = 0;
};

}  // namespace

std::unique_ptr<PictureReader> OpenPictureReader(const std::filesystem::path& path) {
    auto file = std::make_unique<InputFile>(path);
    const PictureFileKind kind = KindOfPictureFile(*file);
    if (kind == PictureFileKind::Bmp) {
        return std::make_unique<BmpBands>(std::move(file));
    }
    PixelBuffer bytes = ReadWholeFile(*file);
    const std::span<const uint8_t> view(bytes.data(), bytes.size());
    if (kind == PictureFileKind::Jpeg && JpegExifOrientation(view) == 1) {
        return std::make_unique<JpegBands>(std::move(bytes));
    }
    return std::make_unique<WholeBands>(DecodePictureOfKind(kind, view));
}

}  // namespace kw
