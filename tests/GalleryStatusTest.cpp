/*
 * Tests the status-bar texts built from a gallery: the card counts, the file name with its
 * modified mark, the text for the place under the mouse using a title callback, and the selection
 * count. It also tests the zoom steps and how a screen point maps back to a card pixel.
 */
#include "gallery/GalleryStatus.h"

#include <gtest/gtest.h>

#include "base/Cp1251.h"
#include "gallery/GalleryZoom.h"

namespace kw {
namespace {

std::string Title(std::string_view id, bool shorten) {
    EXPECT_TRUE(shorten);
    // The titles contain a CR LF and trailing spaces. The expected place texts show them joined
    // into one line without those spaces.
    return cp1251::FromUtf8(id == "4711" ? "Звёздные\r\nпилоты  " : "Неизвестная игра  ");
}

Gallery WithCards() {
    Gallery gallery;
    for (const int i : {0, 4, 98}) {
        gallery.Place(i).Place(Bitmap24(126, 168));
    }
    gallery.Place(4).Data().SetGameNumber("4711");
    gallery.Place(98).Data().SetLocked(true);
    gallery.Place(7).Data().SetLocked(true);  // a free place's stale flag is no locked card
    return gallery;
}

TEST(GalleryStatus, CountsFileAndThePlaceUnderTheMouse) {
    const Gallery gallery = WithCards();
    // Places 0, 4 and 98 are used and only 98 counts as locked. 99 minus 3 gives 96 free places.
    EXPECT_EQ(CardCountText(gallery), "Карточек: 3, свободно: 96, заблокировано: 1");
    EXPECT_EQ(CardCountText(Gallery()), "Карточек: 0, свободно: 99, заблокировано: 0");

    EXPECT_EQ(FileStatusText("", false), "Без имени");
    EXPECT_EQ(FileStatusText("/home/u/Мои карты.pxk", true), "Мои карты.pxk *");

    EXPECT_EQ(PlaceStatusText(gallery, 4, Title), "#05 Звёздные пилоты [4711]");
    EXPECT_EQ(PlaceStatusText(gallery, 5, Title), "#06 свободно");
    // Indices outside 0..98 give an empty text.
    EXPECT_EQ(PlaceStatusText(gallery, -1, Title), "");
    EXPECT_EQ(PlaceStatusText(gallery, 99, Title), "");
    // With an empty callback only the game number in brackets is left.
    EXPECT_EQ(PlaceStatusText(gallery, 4, {}), "#05 [4711]");

    const GalleryStatusTexts all = MakeGalleryStatus(gallery, {"/g/x.pxk", false, 98, 3}, Title);
    EXPECT_EQ(all.File, "x.pxk");
    EXPECT_EQ(all.Selected, "Выделено: 3");
    EXPECT_EQ(all.Place, "#99 Неизвестная игра");
    EXPECT_EQ(SelectedText(1), "") << "one current card is no selection to count";
}

TEST(GalleryStatus, ZoomStepsOneToFourAndMapsBackToCardPixels) {
    // Zoom steps up to 4 and down to 1 and stops at both ends.
    EXPECT_EQ(ZoomedIn(1), 2);
    EXPECT_EQ(ZoomedIn(4), 4);
    EXPECT_EQ(ZoomedOut(2), 1);
    EXPECT_EQ(ZoomedOut(1), 1);
    // At 3x the card pixel 10 covers the points 30..32.
    EXPECT_EQ(CardCoordinate(29, 3), 9);
    EXPECT_EQ(CardCoordinate(30, 3), 10);
    EXPECT_EQ(CardCoordinate(32, 3), 10);
}

}  // namespace
}  // namespace kw
