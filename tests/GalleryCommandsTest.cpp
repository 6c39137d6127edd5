/*
 * Tests the gallery commands and view helpers: importing picture files into free places, adding a
 * cropped card, mapping points on a card to the flag they toggle, building a place's hint and the
 * window caption, and composing a place's card. Galleries are filled through test::PutCard, and
 * the expected texts are exact, including their \r separators.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/FileIo.h"
#include "card/CardComposer.h"
#include "codecs/BmpCodec.h"
#include "gallery/GalleryCommands.h"
#include "gallery/GalleryView.h"
#include "tests/GalleryTestSupport.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

using test::PutCard;

TEST(GalleryImport, SummaryCountsEveryKindOfFile) {
    test::TempDir dir;
    Bitmap24 palette = test::MakeCardPicture(126, 168, 2);
    BmpFormat format;
    format.bitsPerPixel = 8;
    for (uint32_t i = 0; i < 256; ++i) {
        // Entries i * 0x010101 make a 256-step grey ramp: entry 3 is 0x030303.
        format.palette.push_back(i * 0x010101);
    }
    palette.SetFormat(format);
    WriteBmpFile(dir / "a.bmp", palette);
    WriteBmpFile(dir / "b.bmp", test::MakeCardPicture(126, 168, 3));
    WriteBmpFile(dir / "small.bmp", Bitmap24(100, 100));
    WriteFileAtomically(dir / "text.bmp", std::vector<uint8_t>{'h', 'i'});
    WriteBmpFile(dir / "c.bmp", test::MakeCardPicture(126, 168, 4));

    Gallery gallery;
    // Only places 10 and 40 are free, so a.bmp and b.bmp take them in that order, small.bmp counts
    // as the wrong size, text.bmp and missing.bmp count as errors, and c.bmp finds no room.
    for (int i = 0; i < Gallery::kPlaces; ++i) {
        if (i != 10 && i != 40) {
            PutCard(gallery, i, "X");
        }
    }
    const ImportSummary summary =
        ImportPictures(gallery, {dir / "a.bmp", dir / "b.bmp", dir / "small.bmp", dir / "text.bmp",
                                 dir / "c.bmp", dir / "missing.bmp"});
    EXPECT_EQ(summary.Places, (std::vector<int>{10, 40}));
    EXPECT_EQ(ImportSummaryText(summary),
              "Выбрано рисунков: 6\r--------------------------------\rДобавлено: 2\r"
              "Неверный размер: 1\rОшибки: 2\rНет места: 1");
    // The imported card keeps a.bmp's 8-bit palette format.
    EXPECT_EQ(gallery.Place(10).Picture().Format().bitsPerPixel, 8);
    EXPECT_TRUE(gallery.Place(40).Used());

    // A new card lands in the current place when it is free, else in the first free one.
    gallery.Place(10).Clear();
    gallery.Place(40).Clear();
    EXPECT_EQ(LandingPlace(gallery, 40), 40);
    EXPECT_EQ(LandingPlace(gallery, 5), 10);
    // A current place of -1 falls back to the first free place.
    EXPECT_EQ(LandingPlace(gallery, -1), 10);
    // The import goes on from a chosen free place, then from the first.
    EXPECT_EQ(ImportPictures(gallery, {dir / "b.bmp", dir / "c.bmp"}, 40).Places,
              (std::vector<int>{40, 10}));
}

TEST(GalleryAdd, TakesTheFirstFreePlaceWithTextsCutAndNothingWhenFull) {
    Gallery gallery;
    PutCard(gallery, 0, "A");
    CardAttributes a;
    // The 40-character name is cut to 32 on adding, as checked below.
    a.GameName = std::string(40, 'n');
    a.GameNumber = "4711";
    a.CardType = CardKind::Unique;
    a.SetLight = true;
    a.CenterGameName = false;
    a.CardNumber = 50;
    const Bitmap24 crop = test::MakeCardPicture();
    // AddCard returns the index of the place it used, or -1 when every place is taken.
    EXPECT_EQ(AddCard(gallery, crop, a), 1);
    const GalleryPlace& card = gallery.Place(1);
    EXPECT_EQ(card.Data().GameName(), std::string(32, 'n'));
    // Unique is stored as type byte 2, and a newly added card is not locked.
    EXPECT_EQ(card.Data().CardTypeByte(), 2);
    EXPECT_TRUE(card.Data().SetLight());
    EXPECT_FALSE(card.Data().CenterGameName());
    EXPECT_FALSE(card.Locked());
    EXPECT_TRUE(card.Picture().SamePixels(crop));

    for (int i = 2; i < Gallery::kPlaces; ++i) {
        PutCard(gallery, i, "F");
    }
    EXPECT_EQ(AddCard(gallery, crop, a), -1);
}

TEST(GalleryClicks, PointsOfTheCardToggleTheirFlags) {
    // Points x=63 and x=64 on row 160 give different flags, so the boundary between SetLight and
    // CardNumberLight lies there; both (116,158) and (10,10) give Locked.
    struct Case {
        int x, y;
        CardFlag flag;
    } const cases[] = {{5, 80, CardFlag::FrameLight},        {63, 160, CardFlag::SetLight},
                       {64, 160, CardFlag::CardNumberLight}, {60, 9, CardFlag::CaptionLight},
                       {116, 158, CardFlag::Locked},         {10, 10, CardFlag::Locked},
                       {117, 100, CardFlag::FrameLight}};
    for (const Case& c : cases) {
        EXPECT_EQ(FlagAtCardPoint(c.x, c.y), c.flag) << c.x << "," << c.y;
    }
    Gallery gallery;
    GalleryPlace& card = PutCard(gallery, 0, "1");
    // Toggling one flag leaves the others alone, and toggling it again clears it.
    ToggleFlag(card, CardFlag::Locked);
    ToggleFlag(card, CardFlag::CardNumberLight);
    EXPECT_TRUE(card.Locked());
    EXPECT_TRUE(card.Data().CardNumberLight());
    ToggleFlag(card, CardFlag::Locked);
    EXPECT_FALSE(card.Locked());
}

TEST(GalleryView, HintJoinsTheChosenParts) {
    Gallery gallery;
    PutCard(gallery, 6, "4711");
    // The lookup answers Doom only for id 4711 and appends two spaces or a line break depending on
    // shorten; neither suffix appears in the expected hints.
    const GameNameLookup lookup = [](std::string_view id, bool shorten) {
        return std::string(id == "4711" ? "Doom" : "?") + (shorten ? "  " : "\r\n");
    };
    // The four option flags are positional; the expected hints show place 6 as the one-based,
    // two-digit #07 and the game id in brackets.
    struct Case {
        HintOptions options;
        std::string hint;
    } const cases[] = {
        {{true, false, true, true}, "#07\r\nDoom"},
        {{true, true, true, false}, "#07\r\n[4711]\r\nDoom"},
        {{false, true, false, true}, "[4711]"},
        {{false, false, false, false}, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CardHint(gallery, 6, c.options, lookup), c.hint);
    }
    // An empty place gives an empty hint whatever the options.
    EXPECT_EQ(CardHint(gallery, 7, {}, lookup), "");
}

TEST(GalleryView, CaptionCountsCards) {
    Gallery gallery;
    // With no set name the brackets stay empty and every count is zero.
    EXPECT_EQ(GalleryCaption(gallery, false), "Галерея [] (0+0+0=0)");
    gallery.Params().SetSetName("SET2");
    PutCard(gallery, 0, "1", CardKind::Rare);
    PutCard(gallery, 3, "2", CardKind::Rare);
    PutCard(gallery, 9, "3", CardKind::Unique);
    // Two Rare cards and one Unique card show as 0+2+1, so the middle count is Rare and the last
    // Unique; passing true adds the trailing asterisk.
    EXPECT_EQ(GalleryCaption(gallery, true), "Галерея [SET2] (0+2+1=3) *");
}

TEST(GalleryView, ComposedPlaceCarriesTheGalleryAndPlaceAttributes) {
    Gallery gallery;
    gallery.Params().SetSetName("SET");
    gallery.Params().SetTemplateIndex(1);
    PutCard(gallery, 6, "4711", CardKind::Rare).Data().SetCaptionLight(true);
    CardComposer composer;
    // ComposePlace returns false for an empty place.
    EXPECT_FALSE(ComposePlace(composer, gallery, 5));
    ASSERT_TRUE(ComposePlace(composer, gallery, 6));
    // Place index 6 is composed as card number 7.
    EXPECT_EQ(composer.CardNumber(), 7);
    EXPECT_EQ(composer.SetName(), "SET");
    EXPECT_EQ(composer.TemplateIndex(), 1);
    EXPECT_TRUE(composer.CaptionLight());
    EXPECT_EQ(composer.CardType(), CardKind::Rare);

    // The same card composed by a composer driven directly gives the same pixels.
    CardComposer direct;
    // The place's attributes are completed with the values ComposePlace took from the gallery and
    // from the place index.
    CardAttributes a = gallery.Place(6).Attributes();
    a.SetName = "SET";
    a.CardNumber = 7;
    a.TemplateIndex = 1;
    direct.SetAttributes(a);
    direct.Compose(gallery.Place(6).Picture());
    EXPECT_TRUE(direct.ComposedCard().SamePixels(composer.ComposedCard()));
}

}  // namespace
}  // namespace kw
