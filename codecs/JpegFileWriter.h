#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "codecs/PictureWriter.h"

namespace kw {

// Encodes a picture as the JPEG encoder does (no comment) straight into the file, a band of
// rows at a time: the bytes go out in blocks as libjpeg makes them, never all in memory. The
// file replaces its target atomically on Commit(). Throws kw::Error with the encoder's
// message when libjpeg fails, and with the file's when writing fails.
class JpegFileWriter : public PictureWriter {
public:
    JpegFileWriter(const std::filesystem::path& path, int width, int height, int quality);
    ~JpegFileWriter() override;

    void WriteRows(int count, const uint8_t* rows, size_t stride) override;
    void Commit() override;

private:
    struct Compressor;
    [[noreturn]] void Fail() const;

    std::unique_ptr<Compressor> c_;
};

}  // namespace kw
