#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "base/Bitmap24.h"
#include "codecs/PictureWriter.h"

namespace kw {

// Writes an 8-bit RGB PNG with libpng straight into the file, a band of rows at a time, the
// compressed bytes going out in blocks. The file replaces its target atomically on Commit().
// Throws kw::Error with libpng's message when encoding fails, with the file's when writing does.
class PngFileWriter : public PictureWriter {
public:
    // Throws kw::Error, before any file is made, for a size PNG cannot hold.
    PngFileWriter(const std::filesystem::path& path, int width, int height);
    ~PngFileWriter() override;

    void WriteRows(int count, const uint8_t* rows, size_t stride) override;
    void Commit() override;

private:
    struct Compressor;
    std::unique_ptr<Compressor> c_;
};

// Writes a whole picture through that writer.
void WritePngFile(const std::filesystem::path& path, const Bitmap24& picture);

}  // namespace kw
