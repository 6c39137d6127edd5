// Pins the bytes that reading, writing and the picture commands give, so that faster ways of
// moving pictures in and out of files cannot change a single one. The checksums were taken
// from the whole-buffer reader and writer these paths replaced.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Error.h"
#include "base/FileIo.h"
#include "codecs/BmpCodec.h"
#include "codecs/JpegEncoder.h"
#include "codecs/PictureFile.h"
#include "tests/CliRunner.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

uint32_t Crc(const uint8_t* data, size_t size) {
    return static_cast<uint32_t>(crc32_z(0L, data, size));
}

uint32_t FileCrc(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path, 1u << 30);
    return Crc(bytes.data(), bytes.size());
}

// Smooth enough that resampling and JPEG do real work, varied enough that a swapped channel,
// a shifted row or a band seam shows.
Bitmap24 Photo(int width, int height) {
    Bitmap24 picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = picture.Row(y) + 3 * x;
            p[0] = static_cast<uint8_t>(x * 3 + y * 2 + ((x * y) % 7) * 9);
            p[1] = static_cast<uint8_t>(x * 7 - y * 3 + ((x ^ y) & 15));
            p[2] = static_cast<uint8_t>((x + y) * 5 + ((x * 31 + y * 17) % 23));
        }
    }
    return picture;
}

// The same file with its rows stored top row first.
std::vector<uint8_t> TopDown(const std::vector<uint8_t>& bottomUp) {
    const auto get32 = [&](size_t at) {
        return bottomUp[at] | bottomUp[at + 1] << 8 | bottomUp[at + 2] << 16 |
               static_cast<uint32_t>(bottomUp[at + 3]) << 24;
    };
    const uint32_t offset = get32(10);
    const auto height = static_cast<int32_t>(get32(22));
    const size_t stride = (bottomUp.size() - offset) / static_cast<size_t>(height);
    std::vector<uint8_t> out(bottomUp.begin(), bottomUp.begin() + offset);
    for (int32_t row = height - 1; row >= 0; --row) {
        const auto start = bottomUp.begin() + offset + static_cast<long>(stride) * row;
        out.insert(out.end(), start, start + static_cast<long>(stride));
    }
    const auto negative = static_cast<uint32_t>(-height);
    for (int i = 0; i < 4; ++i) {
        out[22 + i] = static_cast<uint8_t>(negative >> (8 * i));
    }
    return out;
}

BmpFormat Format(int bits, bool bitfields = false, uint32_t r = 0, uint32_t g = 0, uint32_t b = 0) {
    BmpFormat f;
    f.bitsPerPixel = bits;
    f.bitfields = bitfields;
    f.redMask = r;
    f.greenMask = g;
    f.blueMask = b;
    if (bits <= 8) {
        for (uint32_t i = 0; i < (1u << bits) && i < 200; ++i) {
            f.palette.push_back((i * 0x9E3779u) & 0xFFFFFF);
        }
    }
    return f;
}

struct BmpCase {
    const char* name;
    BmpFormat format;
    int width;
    uint32_t pixelsCrc;  // of the picture read from the file
    uint32_t fileCrc;    // of that picture written back in its own format
};

// Every depth the reader takes; widths whose rows need padding, and one whose 24-bit rows need
// none. Tall enough for several bands of rows.
const BmpCase kBmpCases[] = {
    {"Bits1", Format(1), 13, 0x9F450970, 0xCE6D0D9A},
    {"Bits4", Format(4), 7, 0xED52E29E, 0xABD856C2},
    {"Bits8", Format(8), 9, 0x12D95384, 0x8D99DADF},
    {"Bits16", Format(16), 5, 0x57E242D5, 0x60945700},
    {"Bits16Rgb565", Format(16, true, 0xF800, 0x07E0, 0x001F), 11, 0x0036FE7E, 0xFF7BBD57},
    {"Bits24Padded", Format(24), 13, 0x870E27CA, 0x3E619BBE},
    {"Bits24Aligned", Format(24), 12, 0x27BC9AC6, 0xD2E4B8EC},
    {"Bits32", Format(32), 7, 0x92DAD00D, 0xF2D40DDC},
    {"Bits32Rgb101010", Format(32, true, 0x3FF00000, 0x000FFC00, 0x3FF), 5, 0x17C22101, 0xD0E69484},
};

TEST(PictureBytes, BmpOfEveryDepthReadsAndWritesBackAsBefore) {
    const test::TempDir dir;
    for (const BmpCase& c : kBmpCases) {
        Bitmap24 source = Photo(c.width, 157);
        source.SetFormat(c.format);
        const std::vector<uint8_t> bottomUp = EncodeBmp(source);
        for (const bool topDown : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (topDown ? " top-down" : " bottom-up"));
            WriteFileAtomically(dir / "in.bmp", topDown ? TopDown(bottomUp) : bottomUp);
            const Bitmap24 picture = ReadPictureFile(dir / "in.bmp");
            EXPECT_EQ(picture.Format(), c.format);
            EXPECT_EQ(Crc(picture.Data(), picture.ByteSize()), c.pixelsCrc);
            WriteBmpFile(dir / "out.bmp", picture);
            EXPECT_EQ(FileCrc(dir / "out.bmp"), c.fileCrc);
            EXPECT_EQ(EncodeBmp(picture), ReadFileBytes(dir / "out.bmp", 1u << 20));
        }
    }
}

// The file reader sees only the start of the file and its size before it reads rows; every
// cut of a file must still be refused with the message decoding the same bytes in memory gives.
TEST(PictureBytes, ReadingFromTheFileRefusesEveryCutAsDecodingDoes) {
    const test::TempDir dir;
    for (const BmpFormat& format : {Format(4), Format(24), Format(16, true, 0xF800, 0x7E0, 0x1F)}) {
        Bitmap24 picture = Photo(5, 4);
        picture.SetFormat(format);
        const std::vector<uint8_t> whole = EncodeBmp(picture);
        for (size_t size = 2; size < whole.size(); ++size) {
            const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(size));
            std::ofstream(dir / "cut.bmp", std::ios::binary)
                .write(reinterpret_cast<const char*>(cut.data()), static_cast<long>(size));
            EXPECT_EQ(test::ErrorOf([&] { ReadPictureFile(dir / "cut.bmp"); }),
                      test::ErrorOf([&] { DecodeBmp(cut); }))
                << format.bitsPerPixel << " bits, " << size << " bytes";
        }
    }
}

struct CommandCase {
    const char* command;
    const char* input;  // one of the files SetUp writes
    const char* options;
    const char* output;
    uint32_t crc;
};

const CommandCase kCommandCases[] = {
    {"resize", "photo.bmp", "--width 45 --height 71 --method lanczos3", "r1.bmp", 0x95783111},
    {"resize", "topdown.bmp", "--width 45 --height 71 --method lanczos3", "r2.bmp", 0x95783111},
    {"resize", "photo.jpg", "--width 45 --height 71 --method mitchell", "r3.bmp", 0x747F3096},
    {"resize", "photo.bmp", "--width 211 --height 333 --method box --threads 1", "r4.jpg",
     0x55DA380E},
    {"resize", "paletted.bmp", "--width 98 --height 151 --method bicubic", "r5.bmp", 0x52FDD2BD},
    {"adjust", "photo.bmp", "--brightness 20 --contrast 20", "a1.bmp", 0xA65F39D6},
    {"adjust", "topdown.bmp", "--brightness 20 --contrast 20 --threads 1", "a2.bmp", 0xA65F39D6},
    {"adjust", "photo.jpg", "--invert --grayscale", "a3.bmp", 0x7713BC51},
    {"adjust", "paletted.bmp", "--grayscale --contrast -30 --invert", "a4.jpg", 0x949139CF},
    {"adjust", "photo.bmp", "--brightness 0", "a5.bmp", 0xF0F97F30},
    {"adjust", "masked.bmp", "--contrast 55", "a6.bmp", 0x8093FA9C},
    {"filter", "photo.bmp", "blur", "f1.bmp", 0xBCB576CE},
    {"filter", "topdown.bmp", "sharpen-more --threads 1", "f2.bmp", 0xFB4DD5F0},
    {"filter", "photo.jpg", "edge", "f3.jpg", 0x4DECAE7E},
    {"filter", "photo.bmp", "gaussian-blur --radius 3", "f4.bmp", 0x493148C2},
    {"filter", "paletted.bmp", "average-more", "f5.bmp", 0xFA4DCC8F},
    {"filter", "photo.bmp", "mosaic --box 7", "f6.bmp", 0x4FC934FB},
};

class PictureCommandBytes : public ::testing::Test {
protected:
    void SetUp() override {
        Bitmap24 photo = Photo(97, 150);
        WriteBmpFile(dir / "photo.bmp", photo);
        WriteFileAtomically(dir / "topdown.bmp", TopDown(EncodeBmp(photo)));
        photo.SetFormat(Format(8));
        WriteBmpFile(dir / "paletted.bmp", photo);
        photo.SetFormat(Format(16, true, 0xF800, 0x07E0, 0x001F));
        WriteBmpFile(dir / "masked.bmp", photo);
        JpegEncoder encoder;
        SaveJpegFile(encoder, Photo(97, 150), "", 90, dir / "photo.jpg", 0);
    }
    std::string Path(const std::string& name) const { return test::Quoted((dir / name).string()); }

    test::TempDir dir;
};

TEST_F(PictureCommandBytes, CommandsWriteTheSameBytesAsBefore) {
    for (const CommandCase& c : kCommandCases) {
        const std::string line = std::string(c.command) + " " + Path(c.input) + " " + c.options +
                                 " -o " + Path(c.output);
        SCOPED_TRACE(line);
        ASSERT_EQ(test::RunCli(line).status, 0);
        EXPECT_EQ(FileCrc(dir / c.output), c.crc);
    }
}

// A write that fails part way (here: the file size limit, as a full disk would) reports the
// failure and leaves the file that was there whole, with no temporary file beside it.
TEST_F(PictureCommandBytes, AFailedWriteKeepsTheOldFile) {
    WriteFileAtomically(dir / "old.bmp", std::vector<uint8_t>{'o', 'l', 'd'});
    WriteFileAtomically(dir / "old.jpg", std::vector<uint8_t>{'o', 'l', 'd'});
    const std::pair<const char*, const char*> commands[] = {{"adjust", "--invert"},
                                                            {"filter", "blur"},
                                                            {"resize", "--width 90 --height 140"},
                                                            {"adjust", "--brightness 5"}};
    for (const auto& [command, options] : commands) {
        for (const char* output : {"old.bmp", "old.jpg"}) {
            SCOPED_TRACE(std::string(command) + " " + options + " -> " + output);
            // Ignoring the signal makes the write fail with an error instead of ending the run.
            const test::CliRun run = test::RunShell(
                "trap '' XFSZ; ulimit -f 8; " + std::string(KARDWERK_CLI) + " " + command + " " +
                Path("photo.bmp") + " " + options + " -o " + Path(output));
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(ReadFileBytes(dir / output, 16), (std::vector<uint8_t>{'o', 'l', 'd'}));
        }
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 7);
}

// A picture that turns out damaged only after some of the output was written (a JPEG cut
// short) fails the command and leaves the old output whole.
TEST_F(PictureCommandBytes, DamageFoundPartWayKeepsTheOldFile) {
    std::vector<uint8_t> jpeg = ReadFileBytes(dir / "photo.jpg", 1u << 20);
    jpeg.resize(jpeg.size() * 2 / 3);
    WriteFileAtomically(dir / "cut.jpg", jpeg);
    WriteFileAtomically(dir / "old.bmp", std::vector<uint8_t>{'o', 'l', 'd'});
    for (const char* command :
         {"adjust --invert", "filter blur", "resize --width 40 --height 40"}) {
        const std::string line =
            std::string(command).insert(std::string(command).find(' '), " " + Path("cut.jpg")) +
            " -o " + Path("old.bmp");
        SCOPED_TRACE(line);
        EXPECT_EQ(test::RunCli(line).status, 1);
        EXPECT_EQ(ReadFileBytes(dir / "old.bmp", 16), (std::vector<uint8_t>{'o', 'l', 'd'}));
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 7);
}

// The same for the program's own save of a picture, in this process.
TEST(PictureBytes, AFailedSaveKeepsTheOldFile) {
    const test::TempDir dir;
    WriteFileAtomically(dir / "old.bmp", std::vector<uint8_t>{'o', 'l', 'd'});
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        WriteBmpFile(dir / "old.bmp", Photo(300, 200));
    } catch (const Error& e) {
        message = e.what();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_NE(message.find("old.bmp"), std::string::npos) << message;
    EXPECT_EQ(ReadFileBytes(dir / "old.bmp", 16), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

}  // namespace
}  // namespace kw
