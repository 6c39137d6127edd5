#include "codecs/PictureReader.h"

#include "base/InputFile.h"
#include "base/PixelBuffer.h"
#include "codecs/BmpFileReader.h"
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

}  // namespace

std::unique_ptr<PictureReader> OpenPictureReader(const std::filesystem::path& path) {
    auto file = std::make_unique<InputFile>(path);
    if (KindOfPictureFile(*file) == PictureFileKind::Bmp) {
        return std::make_unique<BmpBands>(std::move(file));
    }
    return std::make_unique<JpegBands>(ReadWholeFile(*file));
}

}  // namespace kw
