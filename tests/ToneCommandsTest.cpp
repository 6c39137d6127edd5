/*
 * Tests the tone commands. BrightContrastPicture, InvertedPicture and GrayscalePicture return
 * row-parallel copies and must match the in-place functions; grayscale is also checked on the
 * primaries. Commands push onto a PictureHistory, and cancelled commands must leave it untouched.
 * BrightContrastPreview draws into a caller's view. The EngineCommands fixture pastes a noise
 * picture, so each history starts with one entry, and it counts change notifications.
 */
#include "editing/ToneCommands.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "base/TaskControl.h"
#include "editing/BrightContrastPreview.h"
#include "editing/FilterCommands.h"
#include "editing/PictureHistory.h"
#include "tests/FilterReference.h"

namespace kw {
namespace {

// Every byte of every channel comes from a fixed-seed mt19937, keeping only the low 8 bits of each
// draw, so each run sees the same picture.
Bitmap24 Noise24(int w, int h, uint32_t seed) {
    Bitmap24 bmp(w, h);
    std::mt19937 rng(seed);
    for (size_t i = 0; i < bmp.ByteSize(); ++i) {
        bmp.Data()[i] = static_cast<uint8_t>(rng());
    }
    return bmp;
}

// Row-parallel copies against the in-place operations on a copy, on an odd size that still
// spreads over several threads.
TEST(ToneCommands, FastCopiesMatchThePlainOperations) {
    // 333 by 257 divides evenly into neither rows nor bytes, yet is still large enough for three
    // threads.
    const Bitmap24 picture = Noise24(333, 257, 4);
    TaskControl control;
    control.Threads = 3;
    for (const auto [brightness, contrast] :
         {std::pair{0, 0}, {100, 0}, {-100, 0}, {0, 100}, {0, -100}, {37, -61}, {-5, 99}}) {
        Bitmap24 plain = picture;
        AdjustBrightness(plain, brightness);
        // Brightness is applied before contrast, in the same order as the copy function.
        AdjustContrast(plain, contrast);
        EXPECT_TRUE(
            BrightContrastPicture(picture, brightness, contrast, &control).SamePixels(plain))
            << brightness << ", " << contrast;
    }
    Bitmap24 inverted = picture;
    InvertBitmap(inverted);
    EXPECT_TRUE(InvertedPicture(picture, &control).SamePixels(inverted));
    Bitmap24 grey = picture;
    GrayscaleBitmap(grey);
    EXPECT_TRUE(GrayscalePicture(picture, &control).SamePixels(grey));
}

TEST(ToneCommands, GreyOfThePrimaries) {
    Bitmap24 bmp(3, 1);
    // Bytes run blue, green, red, so byte 2 is pixel 0's red, byte 4 is pixel 1's green, and byte
    // 6 is pixel 2's blue.
    bmp.Row(0)[2] = 255;  // red
    bmp.Row(0)[4] = 255;  // green
    bmp.Row(0)[6] = 255;  // blue
    const Bitmap24 grey = GrayscalePicture(bmp);
    EXPECT_EQ(grey.Row(0)[0], 76);  // 76.5 to the even 76
    // Grey pixels have equal channels, so reading byte 3, the blue of pixel 1, gives its grey
    // value.
    EXPECT_EQ(grey.Row(0)[3], 140);
    EXPECT_EQ(grey.Row(0)[6], 38);
}

class EngineCommands : public ::testing::Test {
protected:
    // Pasting makes the first history entry, so HistoryCount starts at 1.
    void SetUp() override { engine.PastePicture(picture); }

    Bitmap24 picture = Noise24(9, 7, 1);
    int notifications = 0;
    // Counts every change the history reports.
    PictureHistory engine{[this](PictureChange) { ++notifications; }};
};

TEST_F(EngineCommands, InvertTwiceMakesTwoEntriesAndUndoesToTheFirst) {
    InvertCommand(engine);
    InvertCommand(engine);
    // The paste plus two inverts make three entries, and inverting twice gives back the original
    // pixels.
    EXPECT_EQ(engine.HistoryCount(), 3);
    EXPECT_TRUE(engine.Current().SamePixels(picture));
    engine.Undo();
    engine.Undo();
    EXPECT_TRUE(engine.Current().SamePixels(picture));
    // After two undos the paste entry is current, with nothing before it.
    EXPECT_FALSE(engine.CanUndo());
}

TEST_F(EngineCommands, NeutralAdjustmentStillAddsAnEntry) {
    // Reset because the paste in SetUp may already have notified.
    notifications = 0;
    BrightContrastCommand(engine, 0, 0);
    // Even 0, 0 adds an entry and notifies exactly once, although the pixels stay the same.
    EXPECT_EQ(engine.HistoryCount(), 2);
    EXPECT_TRUE(engine.Current().SamePixels(picture));
    EXPECT_EQ(notifications, 1);
}

TEST_F(EngineCommands, RunFilterPushesTheFilteredPictureOnce) {
    notifications = 0;
    GaussianFilter unsharp(GaussianKind::UnsharpMask);
    unsharp.SetRadius(0.7f);
    ASSERT_TRUE(RunFilter(engine, unsharp));
    EXPECT_EQ(engine.HistoryCount(), 2);
    EXPECT_EQ(notifications, 1);
    // The expected result is a reference convolution over a 32-bit copy of the picture, converted
    // back to 24 bits.
    const Bitmap32 expected = test::RefConvolve(unsharp.KernelView(), ToBitmap32(picture));
    EXPECT_TRUE(engine.Current().SamePixels(ToBitmap24(expected)));
}

TEST_F(EngineCommands, CancelledCommandsChangeNothing) {
    TaskControl control;
    control.OnProgress = [](int) { return false; };
    KernelFilter blur(FixedKernel::Blur);
    // The progress callback returns false, so each command throws Cancelled, and afterwards the
    // history still holds only the paste.
    EXPECT_THROW(RunFilter(engine, blur, &control), Cancelled);
    EXPECT_THROW(InvertCommand(engine, &control), Cancelled);
    EXPECT_THROW(BrightContrastCommand(engine, 10, 10, &control), Cancelled);
    EXPECT_EQ(engine.HistoryCount(), 1);
    EXPECT_TRUE(engine.Current().SamePixels(picture));
}

// The preview draws into the view's own memory and always starts from the unadjusted picture,
// so moving a slider back gives the earlier preview exactly and Restore the picture itself.
TEST(BrightContrastPreview, DrawsIntoTheViewFromTheUnadjustedPicture) {
    const Bitmap24 picture = Noise24(11, 5, 3);
    Bitmap24 view = picture;
    // The address is kept to show that the preview writes into the view's buffer without
    // reallocating it.
    const uint8_t* memory = view.Data();
    BrightContrastPreview preview(picture, view);
    const Bitmap24 first = preview.Adjust(40, -20);
    EXPECT_TRUE(first.SamePixels(BrightContrastPicture(picture, 40, -20)));
    preview.Adjust(-70, 90);
    // Each Adjust starts from the picture, so returning to 40, -20 repeats the first preview
    // exactly, despite the adjustment in between.
    EXPECT_TRUE(preview.Adjust(40, -20).SamePixels(first));
    EXPECT_TRUE(preview.Restore().SamePixels(picture));
    EXPECT_EQ(view.Data(), memory);

    Bitmap24 empty;  // a view not yet sized takes the picture's size
    EXPECT_TRUE(BrightContrastPreview(picture, empty).Adjust(0, 0).SamePixels(picture));
}

}  // namespace
}  // namespace kw
