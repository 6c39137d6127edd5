/*
 * Chooses and drives the picture writer for an output name. OutputKind reads the kind from the
 * file name, and CreateOutputPicture, CheckOutputSize and WriteOutputPicture each call it with BMP
 * as the fallback, so a name that asks for neither JPEG nor PNG always gets a BMP.
 */
#include "cli/PictureOutput.h"

#include <algorithm>
#include <string>

#include "codecs/BmpFileWriter.h"
#include "codecs/JpegEncoder.h"
#include "codecs/JpegFileWriter.h"
#include "codecs/PictureFile.h"
#include "codecs/PngFileWriter.h"

namespace kw::cli {

PictureKind OutputKind(const std::filesystem::path& path, PictureKind otherwise) {
    // The extension is lowered byte by byte, so "Card.JPG" matches ".jpg"; the PNG test is left to
    // NamesPngFile, which gets the path unchanged.
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".jpg" || ext == ".jpeg") {
        return PictureKind::Jpeg;
    }
    if (NamesPngFile(path)) {
        return PictureKind::Png;
    }
    return ext == ".bmp" ? PictureKind::Bmp : otherwise;
}

std::unique_ptr<PictureWriter> CreateOutputPicture(const std::filesystem::path& path, int width,
                                                   int height, int quality) {
    switch (OutputKind(path, PictureKind::Bmp)) {
        case PictureKind::Jpeg:
            return std::make_unique<JpegFileWriter>(path, width, height, quality);
        case PictureKind::Png:
            return std::make_unique<PngFileWriter>(path, width, height);
        case PictureKind::Bmp:
            break;
    }
    // Every kind other than JPEG and PNG reaches this line after the switch and is written as BMP
    // in the default BmpFormat.
    return std::make_unique<BmpFileWriter>(path, width, height, BmpFormat{});
}

void CheckOutputSize(const std::filesystem::path& path, int64_t width, int64_t height) {
    if (OutputKind(path, PictureKind::Bmp) == PictureKind::Jpeg) {
        CheckJpegSize(width, height);
    } else {
        CheckPictureSize(width, height);
    }
}

void WriteOutputPicture(const std::filesystem::path& path, const Bitmap24& picture, int quality) {
    const std::unique_ptr<PictureWriter> writer =
        CreateOutputPicture(path, picture.Width(), picture.Height(), quality);
    // All rows go in one band; if WriteRows throws, Commit is never reached.
    writer->WriteRows(picture.Height(), picture.Data(), picture.Stride());
    writer->Commit();
}

}  // namespace kw::cli
