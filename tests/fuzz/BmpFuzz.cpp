// libFuzzer target for the BMP readers: whatever the bytes, DecodeBmp either throws kw::Error or
// gives a bitmap that the writer accepts and that reads back with the same pixels and format.
// The file reader, which the command-line tool uses and which reads rows in bands straight
// from the file, must agree with it: refuse the same files and give the same pixels.

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/InputFile.h"
#include "codecs/BmpCodec.h"
#include "codecs/BmpFileReader.h"

namespace {

// The bytes as a file in memory, so the file reader sees a real regular file.
class MemoryFile {
public:
    explicit MemoryFile(std::span<const uint8_t> bytes) : fd_(memfd_create("bmp", 0)) {
        if (fd_ < 0 ||
            write(fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            std::abort();
        }
    }
    ~MemoryFile() { close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    std::string Path() const { return "/proc/self/fd/" + std::to_string(fd_); }

private:
    int fd_;
};

// Reads the file in bands of an odd height, as the streaming commands do.
std::optional<kw::Bitmap24> ReadByBands(std::span<const uint8_t> bytes) {
    const MemoryFile memory(bytes);
    try {
        const kw::InputFile file(memory.Path());
        kw::BmpFileReader reader(file);
        kw::Bitmap24 picture = kw::Bitmap24::ForOverwrite(reader.Width(), reader.Height());
        constexpr int kBand = 7;
        for (int y = 0; y < picture.Height(); y += kBand) {
            const int count = std::min(kBand, picture.Height() - y);
            reader.ReadRows(y, count, picture.Row(y), picture.Stride());
        }
        picture.SetFormat(reader.Format());
        return picture;
    } catch (const kw::Error&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    std::optional<kw::Bitmap24> first;
    try {
        first = kw::DecodeBmp(bytes);
    } catch (const kw::Error&) {
    }
    const std::optional<kw::Bitmap24> banded = ReadByBands(bytes);
    if (first.has_value() != banded.has_value()) {
        std::abort();
    }
    if (!first) {
        return 0;
    }
    if (!banded->SamePixels(*first) || !(banded->Format() == first->Format())) {
        std::abort();
    }
    const std::vector<uint8_t> again = kw::EncodeBmp(*first);
    const kw::Bitmap24 second = kw::DecodeBmp(again);
    if (!second.SamePixels(*first) || !(second.Format() == first->Format())) {
        std::abort();
    }
    return 0;
}
