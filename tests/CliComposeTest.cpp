/*
 * Runs kardwerk-cli compose on a random 300x200 photo written as a BMP. It checks the card the
 * tool writes: its size, file format, crop and automatic placement, its size limit, and the
 * printed name and CRC. Cli runs the tool through the shell and gathers standard output line by
 * line. Exit code 1 marks bad input and 2 bad usage.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdio>
#include <random>
#include <string>

#include <zlib.h>
#include "base/FileIo.h"
#include "card/CardComposer.h"
#include "codecs/BmpCodec.h"
#include "codecs/JpegDecoder.h"
#include "codecs/JpegEncoder.h"
#include "codecs/PictureFile.h"
#include "editing/AutoFrame.h"
#include "tests/ObjectPicture.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

struct CliRun {
    int status;
    std::string out;
};

// Runs kardwerk-cli with the arguments (already quoted for the shell).
CliRun Cli(const std::string& args) {
    const std::string command = std::string(KARDWERK_CLI) + " " + args + " 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    // status stays -1 when a signal ends the tool.
    CliRun run{-1, {}};
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        run.out += buffer;
    }
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

class CliCompose : public ::testing::Test {
protected:
    void SetUp() override {
        photo.SetSize(300, 200);
        // A fixed seed gives the same noise on every run. Noise compresses badly, which the
        // size-limit test relies on.
        std::mt19937 rng(5);
        for (size_t i = 0; i < photo.ByteSize(); ++i) {
            photo.Data()[i] = static_cast<uint8_t>(rng());
        }
        WriteBmpFile(dir / "photo.bmp", photo);
    }
    std::string Path(const std::string& name) const { return "'" + (dir / name).string() + "'"; }

    test::TempDir dir;
    Bitmap24 photo;
};

TEST_F(CliCompose, WritesTheCardAsJpegWithNameAndCrc) {
    const CliRun run =
        Cli("compose " + Path("photo.bmp") + " -o " + Path("card.jpg") +
            " --set ab-1 --number 7 --type rare --game-number x4711 --game-name Doom "
            "--comment 'Привет' --quality 90");
    ASSERT_EQ(run.status, 0);
    const std::vector<uint8_t> bytes = ReadFileBytes(dir / "card.jpg", 1 << 20);
    char crc[16];
    std::snprintf(crc, sizeof crc, "%08lX",
                  crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
    // The name is built from the options: set ab-1 becomes AB1, number 7 is padded to 07, rare
    // becomes 1 and the game number is upper-cased to X4711. The second line is the CRC-32 of the
    // written bytes in eight upper-case hex digits.
    EXPECT_EQ(run.out, "AB1_07_1_X4711\n" + std::string(crc) + "\n");
    const Bitmap24 card = DecodeJpeg(bytes);
    // The card is 126 by 168 pixels.
    EXPECT_EQ(card.Width(), 126);
    EXPECT_EQ(card.Height(), 168);
}

TEST_F(CliCompose, BareCropAsBmpIsKeptInsideThePicture) {
    // A JPEG picture whatever its name: the tool reads by content.
    JpegEncoder writer;
    // Saved under .dat, so the later compose of it must recognise JPEG by its content.
    SaveJpegFile(writer, photo, "", 95, dir / "photo.dat", 0);
    ASSERT_EQ(
        Cli("compose " + Path("photo.bmp") + " -o " + Path("crop.BMP") + " --bare --x 500 --y 10")
            .status,
        0);
    const Bitmap24 crop = ReadBmpFile(dir / "crop.BMP");
    Bitmap24 expected(126, 168);
    // x 500 is beyond the 300-pixel width, so the crop moves to x 300 - 126 = 174, the rightmost
    // place it fits. y 10 fits because 10 + 168 stays within 200.
    expected.CopyRect(photo, 300 - 126, 10, 126, 168, 0, 0);
    EXPECT_TRUE(crop.SamePixels(expected));
    // A JPEG input with a .bmp output name gives a readable card of card width.
    EXPECT_EQ(Cli("compose " + Path("photo.dat") + " -o " + Path("card.bmp")).status, 0);
    EXPECT_EQ(ReadPictureFile(dir / "card.bmp").Width(), 126);
}

// The tool places the card as the program does, says where, and still writes the card; a
// picture smaller than the card is enlarged to cover it.
TEST_F(CliCompose, AutoPlacesTheCardAndPrintsWhere) {
    const Bitmap24 picture = test::MakeObjectPicture(901, 613, {530, 200, 250, 300});
    WriteBmpFile(dir / "object.bmp", picture);
    const CliRun run = Cli("compose " + Path("object.bmp") + " -o " + Path("crop.bmp") +
                           " --bare --auto --json --method box");
    ASSERT_EQ(run.status, 0);
    // The expected frame comes from the same library call the tool is compared against.
    const AutoFrame frame = FindAutoFrame(picture);
    EXPECT_EQ(run.out, "{\"width\": " + std::to_string(frame.Width) + ", \"height\": " +
                           std::to_string(frame.Height) + ", \"x\": " + std::to_string(frame.X) +
                           ", \"y\": " + std::to_string(frame.Y) + "}\n");
    EXPECT_TRUE(ReadBmpFile(dir / "crop.bmp")
                    .SamePixels(AutoFramedCrop(picture, frame, ResizeMethod::Box)));

    // At 100 pixels wide, the picture is narrower than the card's 126, so --auto has to enlarge
    // it.
    Bitmap24 tiny(100, 300);
    WriteBmpFile(dir / "tiny.bmp", tiny);
    ASSERT_EQ(Cli("compose " + Path("tiny.bmp") + " -o " + Path("tiny.jpg") + " --auto").status, 0);
    EXPECT_EQ(ReadPictureFile(dir / "tiny.jpg").Width(), 126);
}

TEST_F(CliCompose, TheSizeLimitIsHonoured) {
    ASSERT_EQ(
        Cli("compose " + Path("photo.bmp") + " -o " + Path("small.jpg") + " --limit-kb 13").status,
        0);
    ASSERT_EQ(
        Cli("compose " + Path("photo.bmp") + " -o " + Path("q50.jpg") + " --quality 50").status, 0);
    // Noise compresses badly: quality 50 is just under the limit, so the search lands above it.
    const auto size = std::filesystem::file_size(dir / "small.jpg");
    EXPECT_LE(size, 13u * 1024);
    EXPECT_GT(size, std::filesystem::file_size(dir / "q50.jpg"));
}

TEST_F(CliCompose, BadInputAndBadUsage) {
    Bitmap24 tiny(100, 300);
    WriteBmpFile(dir / "tiny.bmp", tiny);
    struct Case {
        std::string args;
        int status;
    };
    // Bad input gives 1: a picture too small for the card without --auto, a missing file, a game
    // name CP1251 cannot hold, or a folder that does not exist. Bad usage gives 2: no -o, an
    // unknown type, number 100, --x together with --auto, --json without --auto, a numeric method,
    // JSON with output to standard output, and an unknown or missing command.
    const Case cases[] = {
        {"compose " + Path("tiny.bmp") + " -o " + Path("a.jpg"), 1},
        {"compose " + Path("missing.bmp") + " -o " + Path("a.jpg"), 1},
        {"compose " + Path("photo.bmp") + " -o " + Path("a.jpg") + " --game-name '漢字'", 1},
        {"compose " + Path("photo.bmp") + " -o " + Path("nofolder/a.jpg"), 1},
        {"compose " + Path("photo.bmp"), 2},
        {"compose " + Path("photo.bmp") + " -o " + Path("a.jpg") + " --type epic", 2},
        {"compose " + Path("photo.bmp") + " -o " + Path("a.jpg") + " --number 100", 2},
        {"compose " + Path("photo.bmp") + " -o " + Path("a.jpg") + " --auto --x 3", 2},
        {"compose " + Path("photo.bmp") + " -o " + Path("a.jpg") + " --json", 2},
        {"compose " + Path("photo.bmp") + " -o " + Path("a.jpg") + " --auto --method 10", 2},
        {"compose " + Path("photo.bmp") + " -o - --auto --json", 2},
        {"frobnicate", 2},
        {"", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cli(c.args).status, c.status) << c.args;
    }
    // None of the cases leaves a.jpg behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "a.jpg"));
    EXPECT_EQ(Cli("compose --help").status, 0);
}

}  // namespace
}  // namespace kw
