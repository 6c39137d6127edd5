// The fuzz targets' minimal bad files, each refused by its reader with its own error.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "base/Error.h"
#include "base/FileIo.h"
#include "codecs/BmpCodec.h"
#include "codecs/JpegDecoder.h"
#include "gallery/GalleryFile.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

using Reader = std::function<void(const std::vector<uint8_t>&)>;

TEST(FuzzCrashers, EachBadFileGivesItsError) {
    // The crasher files sit in fuzz/crashers beside the test data folder, and errors.txt there
    // lists them with their expected errors.
    const std::filesystem::path folder = test::DataDir() / ".." / "fuzz" / "crashers";
    const std::map<std::string, Reader> readers = {
        {"bmp", [](const std::vector<uint8_t>& b) { DecodeBmp(b); }},
        {"jpeg", [](const std::vector<uint8_t>& b) { DecodeJpeg(b); }},
        {"gallery", [](const std::vector<uint8_t>& b) { DecodeGallery(b); }},
    };
    std::ifstream list(folder / "errors.txt");
    int checked = 0;
    for (std::string line; std::getline(list, line);) {
        const size_t tab = line.find('\t');
        // Each line is a path, a tab and the expected start of the error message; blank lines, '#'
        // lines and lines without a tab are skipped and not counted.
        if (line.empty() || line[0] == '#' || tab == std::string::npos) {
            continue;
        }
        const std::string file = line.substr(0, tab);
        const std::string expected = line.substr(tab + 1);
        // The path's first folder picks the reader; an unknown folder makes map::at throw
        // std::out_of_range, which fails the test.
        const Reader& read = readers.at(file.substr(0, file.find('/')));
        try {
            read(ReadFileBytes(folder / file, 1 << 20));
            ADD_FAILURE() << file << ": no error";
        } catch (const Error& e) {
            // rfind(expected, 0) == 0 means the message begins with the expected text, so the list
            // needs only a prefix.
            EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << file << ": " << e.what();
        }
        ++checked;
    }
    // Pinning the count to eleven shows when a line is dropped or no longer parsed.
    EXPECT_EQ(checked, 11);
}

}  // namespace
}  // namespace kw
