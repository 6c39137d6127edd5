#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "base/FileIo.h"
#include "codecs/BmpCodec.h"
#include "codecs/PictureFile.h"
#include "editing/PictureHistory.h"
#include "tests/CliRunner.h"
#include "tests/ResampleReference.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

class CliResize : public ::testing::Test {
protected:
    void SetUp() override { WriteBmpFile(dir / "photo.bmp", photo); }
    std::string Path(const std::string& name) const { return test::Quoted((dir / name).string()); }

    test::TempDir dir;
    Bitmap24 photo = reference::Noise(61, 43, 7);
};

TEST_F(CliResize, WritesTheEnginesResultByNumberOrName) {
    for (const auto [name, method] :
         {std::pair{"mitchell", ResizeMethod::Mitchell}, std::pair{"9", ResizeMethod::Bicubic},
          std::pair{"fast-stretch", ResizeMethod::FastStretch}}) {
        const test::CliRun run =
            test::RunCli("resize " + Path("photo.bmp") + " -o " + Path("out.bmp") +
                         " --width 30 --height 77 --method " + name + " --threads 1");
        ASSERT_EQ(run.status, 0) << name;
        const Bitmap24 written = ReadBmpFile(dir / "out.bmp");
        EXPECT_TRUE(written.SamePixels(ResamplePicture(photo, 30, 77, method))) << name;
    }
    ASSERT_EQ(test::RunCli("resize " + Path("photo.bmp") + " -o " + Path("out.jpg") +
                           " --width 20 --height 10")
                  .status,
              0);
    const Bitmap24 jpeg = ReadPictureFile(dir / "out.jpg");
    EXPECT_EQ(jpeg.Width(), 20);
    const std::vector<uint8_t> bytes = ReadFileBytes(dir / "out.jpg", 1 << 20);
    EXPECT_TRUE(bytes.at(0) == 0xFF && bytes.at(1) == 0xD8);
}

TEST_F(CliResize, BadInputKeepsTheOutputAndSetsTheExitCode) {
    WriteFileAtomically(dir / "keep.bmp", std::vector<uint8_t>{1, 2, 3});
    struct Case {
        std::string args;
        int status;
    };
    const Case cases[] = {
        {Path("missing.bmp") + " --width 5 --height 5", 1},
        {Path("photo.bmp") + " --width 5 --height 5 --method 10", 2},
        {Path("photo.bmp") + " --width 5 --height 5 --method sharp", 2},
        {Path("photo.bmp") + " --width 0 --height 5", 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(test::RunCli("resize -o " + Path("keep.bmp") + " " + c.args).status, c.status)
            << c.args;
        EXPECT_EQ(ReadFileBytes(dir / "keep.bmp", 16).size(), 3u);
    }
}

// A size the output cannot hold is refused in the words the codecs use for a picture too large,
// before the source is read or a row computed: JPEG holds at most 65500 a side, any picture at
// most Bitmap24::kMaxPixels. It used to compute 358 MB of rows and then fail in the encoder.
TEST_F(CliResize, ASizeTheOutputCannotHoldIsRefusedAtOnce) {
    for (const auto& [output, width, height, method] :
         {std::tuple{"big.jpg", 1048576, 114, "lanczos3"},
          std::tuple{"big.jpeg", 65501, 1, "nearest"},
          std::tuple{"big.bmp", 1048576, 115, "bicubic"}}) {
        const std::string run =
            test::RunShell(std::string(KARDWERK_CLI) + " resize " + Path("photo.bmp") + " -o " +
                           Path(output) + " --width " + std::to_string(width) + " --height " +
                           std::to_string(height) + " --method " + method +
                           " 2>&1; echo \"exit $?\"")
                .out;
        EXPECT_NE(run.find("Изображение слишком велико: " + std::to_string(width) + " x " +
                           std::to_string(height) + "\nexit 1"),
                  std::string::npos)
            << run;
        EXPECT_FALSE(std::filesystem::exists(dir / output));
    }
}

// 1048576 x 100 is within the limit, but the first of the two passes works at the new width and
// the source's height, 1048576 x 200, which is not. That size used to be what the message named.
TEST_F(CliResize, ASizeTooLargeOnTheWayIsNamedAsAsked) {
    WriteBmpFile(dir / "tall.bmp", reference::Noise(2, 200, 3));
    const std::string run =
        test::RunShell(std::string(KARDWERK_CLI) + " resize " + Path("tall.bmp") + " -o " +
                       Path("big.bmp") + " --width 1048576 --height 100 2>&1; echo \"exit $?\"")
            .out;
    EXPECT_NE(run.find("Изображение слишком велико: 1048576 x 100 (из 2 x 200)\nexit 1"),
              std::string::npos)
        << run;
    EXPECT_FALSE(std::filesystem::exists(dir / "big.bmp"));
}

}  // namespace
}  // namespace kw
