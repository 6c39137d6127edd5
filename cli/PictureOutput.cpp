#include "cli/PictureOutput.h"

#include <algorithm>
#include <string>

#include "codecs/BmpCodec.h"
#include "codecs/JpegEncoder.h"

namespace kw::cli {

PictureKind OutputKind(const std::filesystem::path& path, PictureKind otherwise) {
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".jpg" || ext == ".jpeg") {
        return PictureKind::Jpeg;
    }
    return ext == ".bmp" ? PictureKind::Bmp : otherwise;
}

void WriteOutputPicture(const std::filesystem::path& path, Bitmap24& picture, int quality) {
    if (OutputKind(path, PictureKind::Bmp) == PictureKind::Jpeg) {
        JpegEncoder writer;
        SaveJpegFile(writer, picture, "", quality, path, 0);
    } else {
        picture.SetFormat({});
        WriteBmpFile(path, picture);
    }
}

}  // namespace kw::cli
