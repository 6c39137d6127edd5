/*
 * Tests FindAutoFrame, which picks a resized picture size (Width, Height) and a corner (X, Y) for
 * a 126×168 card crop inside it. It also tests AutoFramedCrop, which resizes the picture with a
 * chosen method and cuts the card out at that corner. Synthetic pictures from MakeObjectPicture
 * hold one detailed box. The tests check that the frame keeps the aspect ratio, covers and is
 * filled by the box, centres on plain pictures, grows small pictures, refuses bad input, and crops
 * exactly what a whole resize gives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/Error.h"
#include "editing/AutoFrame.h"
#include "editing/PictureHistory.h"
#include "tests/ObjectPicture.h"

namespace kw {
namespace {

using test::Box;
using test::MakeObjectPicture;

constexpr int kCardW = 126;
constexpr int kCardH = 168;

// The card rectangle must lie wholly inside the resized picture.
void ExpectCropInside(const AutoFrame& frame) {
    EXPECT_GE(frame.X, 0);
    EXPECT_GE(frame.Y, 0);
    EXPECT_LE(frame.X + kCardW, frame.Width);
    EXPECT_LE(frame.Y + kCardH, frame.Height);
}

// Length of the overlap of two intervals, or 0 when they are apart: [0,10] and [5,20] give 5.
double Overlap(double a0, double a1, double b0, double b1) {
    return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
}

struct PlacementCase {
    const char* name;
    int width, height;
    Box object;
    double minFill;  // share of the card the object fills
};

// The object is found wherever it lies: at least 85% of it lies in the crop, and it fills
// most of the card, except where its shape is far from the card's (a wide object in a tall
// card leaves room above and below).
TEST(AutoFrameTest, CardCoversTheDetailedObjectAndTheObjectFillsIt) {
    const PlacementCase cases[] = {
        {"photo, object right", 4000, 3000, {2400, 800, 1200, 1400}, 0.9},
        {"bottom left", 1600, 1200, {100, 700, 300, 400}, 0.9},
        {"portrait", 900, 1600, {200, 300, 500, 500}, 0.75},
        {"panorama, object at the end", 3000, 1000, {2400, 200, 400, 600}, 0.9},
        {"small object, card at scale 1", 800, 600, {500, 100, 150, 190}, 0.9},
        {"wide object", 2000, 1500, {300, 500, 900, 500}, 0.4},
        {"odd sizes, tall object", 1333, 777, {611, 97, 211, 433}, 0.65},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap24 picture = MakeObjectPicture(c.width, c.height, c.object);
        const AutoFrame frame = FindAutoFrame(picture);
        ExpectCropInside(frame);
        // Both axes must be scaled by the same factor, within 1%, so the picture keeps its shape.
        const double sx = double(frame.Width) / c.width, sy = double(frame.Height) / c.height;
        EXPECT_NEAR(sx, sy, 0.01);
        // The object box is scaled into frame coordinates and intersected with the card; the
        // product of the two overlaps is the object area inside the crop.
        const double inside = Overlap(c.object.X * sx, (c.object.X + c.object.Width) * sx, frame.X,
                                      frame.X + kCardW) *
                              Overlap(c.object.Y * sy, (c.object.Y + c.object.Height) * sy, frame.Y,
                                      frame.Y + kCardH);
        const double area = c.object.Width * sx * c.object.Height * sy;
        EXPECT_GE(inside / area, 0.85);
        EXPECT_GE(inside / (kCardW * kCardH), c.minFill);

        // A second run on the same picture must give the identical frame.
        const AutoFrame again = FindAutoFrame(picture);
        EXPECT_EQ(again.Width, frame.Width);
        EXPECT_EQ(again.Height, frame.Height);
        EXPECT_EQ(again.X, frame.X);
        EXPECT_EQ(again.Y, frame.Y);
    }
}

// A picture with nothing in it shows as much of itself as the card's shape allows, centred.
TEST(AutoFrameTest, PlainPictureGivesTheLargestCentredCard) {
    const Box nothing{};
    for (const auto& [width, height] : {std::pair{1000, 600}, std::pair{600, 2000}}) {
        const AutoFrame frame = FindAutoFrame(MakeObjectPicture(width, height, nothing));
        ExpectCropInside(frame);
        // Fitting the card's shape means one side matches the card exactly: 1000×600 scales to
        // 280×168, which puts X at 77.
        EXPECT_TRUE(frame.Width == kCardW || frame.Height == kCardH)
            << frame.Width << " x " << frame.Height;
        EXPECT_LE(std::abs(frame.X - (frame.Width - kCardW) / 2), 1);
        EXPECT_LE(std::abs(frame.Y - (frame.Height - kCardH) / 2), 1);
    }
}

// The sizes include one smaller than the card on both axes, one wider but lower, and a single
// pixel.
TEST(AutoFrameTest, PictureSmallerThanTheCardGrowsToCoverIt) {
    for (const auto& [width, height] : {std::pair{60, 50}, std::pair{200, 100}, std::pair{1, 1}}) {
        const Bitmap24 picture = MakeObjectPicture(width, height, {width / 4, height / 4, 10, 10});
        const AutoFrame frame = FindAutoFrame(picture);
        ExpectCropInside(frame);
        EXPECT_TRUE(frame.Width == kCardW || frame.Height == kCardH)
            << frame.Width << " x " << frame.Height;
    }
}

TEST(AutoFrameTest, EmptyPictureOrFrameOutsideThePictureIsAnError) {
    EXPECT_THROW(FindAutoFrame(Bitmap24()), Error);
    const Bitmap24 picture = MakeObjectPicture(300, 400, {});
    // 75 + 126 = 201 passes the frame width 200; -1 is a negative corner; 12 is not a method.
    EXPECT_THROW(AutoFramedCrop(picture, {200, 300, 75, 10}, ResizeMethod::Lanczos3), Error);
    EXPECT_THROW(AutoFramedCrop(picture, {200, 300, -1, 0}, ResizeMethod::Box), Error);
    EXPECT_THROW(AutoFramedCrop(picture, {200, 300, 0, 0}, static_cast<ResizeMethod>(12)), Error);
}

struct CropCase {
    int width, height;
    AutoFrame frame;
};

// For every method the crop is the bytes the whole resize gives at the frame's corner:
// shrinking, enlarging, a source narrower than the kernels' reach and crops at every edge.
TEST(AutoFrameTest, CropIsTheWholeResizeCutAtTheCorner) {
    // 3×5 is narrower than the kernels reach. 515 + 126 = 641 and 311 + 168 = 479 put the crop at
    // the bottom-right edge, and 849 + 168 = 1017 puts it at the bottom.
    const CropCase cases[] = {
        {517, 389, {233, 175, 50, 7}},    {1203, 901, {301, 225, 0, 57}},
        {97, 131, {211, 285, 85, 117}},   {3, 5, {126, 168, 0, 0}},
        {641, 479, {641, 479, 515, 311}}, {250, 2001, {127, 1017, 1, 849}},
    };
    for (const CropCase& c : cases) {
        const Bitmap24 picture = MakeObjectPicture(
            c.width, c.height, {c.width / 3, c.height / 4, c.width / 2, c.height / 2});
        // Numbers -1 to 9 go through ResizeMethodOf, and the result is dereferenced, so each
        // number must map to a method.
        for (int number = -1; number <= 9; ++number) {
            SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + ", method " +
                         std::to_string(number));
            const ResizeMethod method = *ResizeMethodOf(number);
            const Bitmap24 whole = ResamplePicture(picture, c.frame.Width, c.frame.Height, method);
            Bitmap24 expected(kCardW, kCardH);
            // The min keeps the copy's corner inside the whole resize even if the frame asks for
            // more.
            expected.CopyRect(whole, std::min(c.frame.X, whole.Width() - kCardW),
                              std::min(c.frame.Y, whole.Height() - kCardH), kCardW, kCardH, 0, 0);
            EXPECT_TRUE(AutoFramedCrop(picture, c.frame, method).SamePixels(expected));
        }
    }
}

}  // namespace
}  // namespace kw
