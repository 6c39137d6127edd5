/*
 * Runs kardwerk-cli filter and adjust on a random 83x61 BMP and compares the pixels written with
 * the library's own filters and tone steps applied in the test. It also checks the --print-kernel
 * output and the order in which tone steps apply. It checks that a wide picture handled in bands
 * matches the whole-picture result, and the exit codes for bad usage (2) and bad input (1).
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <utility>

#include "base/FileIo.h"
#include "codecs/BmpCodec.h"
#include "codecs/JpegDecoder.h"
#include "codecs/PictureFile.h"
#include "editing/Bitmap32.h"
#include "editing/KernelFilters.h"
#include "editing/ToneCommands.h"
#include "tests/CliRunner.h"
#include "tests/FilterReference.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

class CliFilterAdjust : public ::testing::Test {
protected:
    void SetUp() override {
        photo.SetSize(83, 61);
        std::mt19937 rng(9);
        for (size_t i = 0; i < photo.ByteSize(); ++i) {
            photo.Data()[i] = static_cast<uint8_t>(rng());
        }
        WriteBmpFile(dir / "photo.bmp", photo);
    }
    // Quoting and running go through the shared test helpers, and Run keeps only the exit status.
    std::string Path(const std::string& name) const { return test::Quoted((dir / name).string()); }
    int Run(const std::string& args) const { return test::RunCli(args).status; }

    test::TempDir dir;
    Bitmap24 photo;
};

TEST_F(CliFilterAdjust, FiltersWithTheirParameters) {
    ASSERT_EQ(Run("filter " + Path("photo.bmp") + " -o " + Path("g.bmp") +
                  " gaussian-blur --radius 2.5 --threads 2"),
              0);
    GaussianFilter blur(GaussianKind::Blur);
    blur.SetRadius(2.5f);
    // The reference convolution works on a 32-bit copy, which is brought back to 24 bits for the
    // comparison.
    const Bitmap24 expected = ToBitmap24(test::RefConvolve(blur.KernelView(), ToBitmap32(photo)));
    EXPECT_TRUE(ReadBmpFile(dir / "g.bmp").SamePixels(expected));

    ASSERT_EQ(Run("filter " + Path("photo.bmp") + " -o " + Path("m.jpg") + " mosaic --box 7"), 0);
    const Bitmap24 jpeg = ReadPictureFile(dir / "m.jpg");
    EXPECT_EQ(jpeg.Width(), 83);
    EXPECT_EQ(jpeg.Height(), 61);
    // ".jpeg" in any case asks for JPEG as well.
    ASSERT_EQ(Run("filter " + Path("photo.bmp") + " -o " + Path("m.JPEG") + " blur"), 0);
    EXPECT_TRUE(LooksLikeJpeg(ReadFileBytes(dir / "m.JPEG", 1 << 20)));
}

// The kernel as a matrix file, "width height divisor bias" and then its rows, without any
// picture read. The mosaic keeps no weights: its box of zeros has the divisor 1.
TEST_F(CliFilterAdjust, PrintsTheKernelInsteadOfFiltering) {
    // The divisor is the sum of the weights, or 1 when they sum to zero. The cone's rows, 1 + 6 +
    // 11 + 6 + 1, give 25. The unsharp mask's 119 - 32 gives 87. Edge's 12 - 12 gives 0, so 1.
    const std::pair<std::string, std::string> cases[] = {
        {"smooth-cone", "5 5 25 0\n0 0 1 0 0\n0 2 2 2 0\n1 2 5 2 1\n0 2 2 2 0\n0 0 1 0 0\n"},
        {"edge", "3 3 1 0\n-1 -2 -1\n-2 12 -2\n-1 -2 -1\n"},
        {"unsharp-mask --radius 0.5", "3 3 87 0\n-1 -7 -1\n-7 119 -7\n-1 -7 -1\n"},
        {"mosaic --box 2", "2 2 1 0\n0 0\n0 0\n"},
    };
    for (const auto& [args, kernel] : cases) {
        // The input file does not exist, which is fine because only the kernel is printed.
        const test::CliRun run = test::RunCli("filter missing.bmp --print-kernel " + args);
        EXPECT_EQ(run.status, 0) << args;
        EXPECT_EQ(run.out, kernel) << args;
    }
}

TEST_F(CliFilterAdjust, ToneStepsFollowTheCommandLineOrder) {
    ASSERT_EQ(Run("adjust " + Path("photo.bmp") + " -o " + Path("a.bmp") +
                  " --invert --contrast 40 --grayscale --brightness -30"),
              0);
    // Brightness and contrast apply as one step at the place where contrast appears, before
    // grayscale, although brightness comes last on the command line.
    const Bitmap24 expected =
        GrayscalePicture(BrightContrastPicture(InvertedPicture(photo), -30, 40));
    EXPECT_TRUE(ReadBmpFile(dir / "a.bmp").SamePixels(expected));

    ASSERT_EQ(Run("adjust " + Path("photo.bmp") + " -o " + Path("b.bmp") +
                  " --brightness -30 --invert --invert"),
              0);
    // The two inverts cancel, leaving only the brightness step.
    EXPECT_TRUE(ReadBmpFile(dir / "b.bmp").SamePixels(BrightContrastPicture(photo, -30, 0)));
}

// A wide picture moves in bands of fewer rows than a narrow one, each band reaching into the
// next by the kernel's rows: the bytes are those of the picture worked on whole.
TEST_F(CliFilterAdjust, AWidePictureStreamedInBandsGetsTheBytesOfTheWhole) {
    Bitmap24 wide;
    // The picture is wide enough to be worked on in several bands.
    wide.SetSize(2400, 300);
    std::mt19937 rng(5);
    for (size_t i = 0; i < wide.ByteSize(); ++i) {
        wide.Data()[i] = static_cast<uint8_t>(rng());
    }
    WriteBmpFile(dir / "wide.bmp", wide);
    KernelFilter sharpen(FixedKernel::SharpenMore);
    GaussianFilter gaussian(GaussianKind::Blur);
    gaussian.SetRadius(12.0f);
    const std::pair<const char*, KernelFilter*> filters[] = {
        {"sharpen-more", &sharpen}, {"gaussian-blur --radius 12", &gaussian}};
    for (const auto& [args, filter] : filters) {
        ASSERT_EQ(Run("filter " + Path("wide.bmp") + " -o " + Path("f.bmp") + " " + args), 0);
        Bitmap24 expected;
        // The reference applies the filter to the whole picture at once.
        filter->Apply(expected, wide);
        EXPECT_TRUE(ReadBmpFile(dir / "f.bmp").SamePixels(expected)) << args;
    }
    ASSERT_EQ(Run("adjust " + Path("wide.bmp") + " -o " + Path("a.bmp") + " --contrast 40"), 0);
    EXPECT_TRUE(ReadBmpFile(dir / "a.bmp").SamePixels(BrightContrastPicture(wide, 0, 40)));
}

TEST_F(CliFilterAdjust, UsageErrorsAndBadInputLeaveNoFile) {
    const std::string in = Path("photo.bmp");
    const std::string out = " -o " + Path("out.bmp");
    // An unknown filter name is a usage error.
    EXPECT_EQ(Run("filter " + in + out + " wobble"), 2);
    // blur takes no radius, so giving one is a usage error.
    EXPECT_EQ(Run("filter " + in + out + " blur --radius 2"), 2);
    // A mosaic box of 0 is refused as usage.
    EXPECT_EQ(Run("filter " + in + out + " mosaic --box 0"), 2);
    // adjust with no step to apply is a usage error.
    EXPECT_EQ(Run("adjust " + in + out), 2);
    // A brightness of 101 is out of range.
    EXPECT_EQ(Run("adjust " + in + out + " --brightness 101"), 2);
    // Cutting the BMP down to 100 bytes makes it unreadable, so both commands fail with 1.
    std::filesystem::resize_file(dir / "photo.bmp", 100);
    EXPECT_EQ(Run("filter " + in + out + " edge"), 1);
    EXPECT_EQ(Run("adjust " + in + out + " --invert"), 1);
    // None of the failures leaves out.bmp behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.bmp"));
}

}  // namespace
}  // namespace kw
