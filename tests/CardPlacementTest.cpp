#include "card/CardPlacement.h"

#include <gtest/gtest.h>

#include "card/CardComposer.h"

namespace kw {
namespace {

constexpr int kW = CardComposer::kCardWidth;
constexpr int kH = CardComposer::kCardHeight;

// A card over a 300 x 200 picture lying at the client area's corner, as the window sets it up.
class PlacedCard : public ::testing::Test {
protected:
    PlacedCard() {
        placement.SetPictureBounds({0, 0, 300, 200});
        placement.SetPicture(&source);
    }

    Bitmap24 picture{300, 200};
    PictureSource source{&picture, 0, 0};
    CardPlacement placement;
};

TEST_F(PlacedCard, DragStopsAtThePictureEdges) {
    EXPECT_FALSE(placement.DragTo(50, 50));  // no press, no drag
    placement.Press(10, 10);
    EXPECT_TRUE(placement.DragTo(1000, 10));
    EXPECT_EQ(placement.Left(), 300 - kW);
    EXPECT_TRUE(placement.DragTo(-1000, 500));
    EXPECT_EQ(placement.Left(), 0);
    EXPECT_EQ(placement.Top(), 200 - kH);
    EXPECT_FALSE(placement.DragTo(-1000, 500));  // already there
    placement.Release();
    EXPECT_FALSE(placement.Dragging());
    EXPECT_FALSE(placement.DragTo(50, 50));
    EXPECT_EQ(placement.Left(), 0);

    // With a scroll offset the stored position is the content position minus the offset.
    EXPECT_TRUE(placement.SetScrollOffsetX(40));
    EXPECT_FALSE(placement.SetScrollOffsetX(40));
    EXPECT_TRUE(placement.MoveBy(1000, 0));
    EXPECT_EQ(placement.Left(), 300 - kW - 40);
    EXPECT_FALSE(placement.MoveBy(1, 0));
}

TEST_F(PlacedCard, BoundsOfACentredSmallerPicture) {
    // Entering the bounds moves a card that lay outside them.
    EXPECT_TRUE(placement.SetPictureBounds({50, 20, 350, 220}));
    EXPECT_EQ(placement.Left(), 50);
    EXPECT_EQ(placement.Top(), 20);
    EXPECT_FALSE(placement.SetPictureBounds({50, 20, 350, 220}));
    EXPECT_EQ(placement.ClampX(0), 50);
    EXPECT_EQ(placement.ClampX(1000), 224);
    EXPECT_EQ(placement.ClampY(0), 20);
    EXPECT_EQ(placement.ClampY(1000), 52);
    // A picture scrolled partly out of view gives bounds from 0 with its full size.
    placement.SetPictureBounds({-30, -5, 270, 195});
    EXPECT_EQ(placement.PictureBounds().Right, 300);
    EXPECT_EQ(placement.PictureBounds().Bottom, 200);
    // MoveTo puts the card where it is told; the bounds hold it on the next clamp.
    EXPECT_TRUE(placement.MoveTo(-7, 400));
    EXPECT_EQ(placement.Left(), -7);
    EXPECT_TRUE(placement.SetPictureBounds({0, 0, 300, 200}));
    EXPECT_EQ(placement.Top(), 200 - kH);
}

TEST_F(PlacedCard, CaptureTakesThePictureUnderTheCard) {
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            picture.Row(y)[3 * x] = static_cast<uint8_t>(x);
            picture.Row(y)[3 * x + 1] = static_cast<uint8_t>(y);
        }
    }
    // The picture lies at (50, 20) of the client area; the card at (60, 25) crops from (10, 5).
    source = {&picture, 50, 20};
    placement.MoveTo(60, 25);
    Bitmap24 crop;
    placement.Capture(crop);
    ASSERT_EQ(crop.Width(), kW);
    ASSERT_EQ(crop.Height(), kH);
    EXPECT_EQ(crop.Row(0)[0], 10);
    EXPECT_EQ(crop.Row(0)[1], 5);
    EXPECT_EQ(crop.Row(kH - 1)[3 * (kW - 1)], 10 + kW - 1);

    // What lies beyond the picture is black, also where an earlier crop had pixels.
    placement.MoveTo(50 + 300 - 100, 20);
    placement.Capture(crop);
    EXPECT_EQ(crop.Row(0)[3 * 99], 299 % 256);
    EXPECT_EQ(crop.Row(0)[3 * 100 + 1], 0);
    EXPECT_EQ(crop.Row(0)[3 * 100], 0);

    // Without a picture the card is grey.
    EXPECT_TRUE(placement.SetPicture(nullptr));
    placement.Capture(crop);
    EXPECT_EQ(crop.Row(60)[3 * 60], 110);
    EXPECT_EQ(crop.Row(0)[0], 110);
}

}  // namespace
}  // namespace kw
