/*
 * Checks, pixel by pixel, what the composer draws over a crop that is grey 100 in every channel,
 * so any value other than 100 was put there by the composer. Expected pixels come from the same
 * font masks and template bitmaps the composer uses, placed at fixed card coordinates. The
 * GreyCard fixture holds one composer whose attributes persist across calls, and Card() recomposes
 * on each call. Other tests cover setter clamping and the outdated flag, the fit checks for names,
 * how the crop is read and which view BitmapCompiled shows.
 */
#include "card/CardComposer.h"

#include <gtest/gtest.h>

#include <string>

#include "card/BitmapFont.h"
#include "card/TemplateAssets.h"

namespace kw {
namespace {

// The card is 126 × 168 pixels, the crop size named in the last test; the loops below cover it
// entirely.
constexpr int kW = CardComposer::kCardWidth;
constexpr int kH = CardComposer::kCardHeight;

Bitmap24 Grey(int w, int h, uint8_t v) {
    Bitmap24 bmp(w, h);
    bmp.Fill(v, v, v);
    return bmp;
}

// Three bytes per pixel, so byte 3 * x + channel of row y; channel picks the byte within the
// pixel.
uint8_t At(const Bitmap24& bmp, int x, int y, int channel = 0) {
    return bmp.Row(y)[3 * x + channel];
}

// The picture window spans columns 9 to 116 and rows 9 to 158 inclusive, 108 × 150 pixels.
bool InWindow(int x, int y) {
    return x >= 9 && x <= 116 && y >= 9 && y <= 158;
}
// The window's one-pixel border; (9, 60) and (50, 158) lie on it and are sampled by the
// light-frame test.
bool OnRing(int x, int y) {
    return InWindow(x, y) && (x == 9 || x == 116 || y == 9 || y == 158);
}

// A composer over a uniform grey crop; Card() composes the card with the attributes set so far.
class GreyCard : public ::testing::Test {
protected:
    // Returns a reference into the composer that the next Compose overwrites, so a test that keeps
    // a card across recomposes copies it into a Bitmap24.
    const Bitmap24& Card() {
        composer.Compose(crop);
        return composer.ComposedCard();
    }

    // The mask pixels of an attribute text as the font draws it, placed on the card.
    static Bitmap24 AttrMask(const std::string& text, int tracking) {
        BitmapFont font;
        font.LoadFromResources("ATTRFONTLIGHT", "ATTRFONTDARK", "ATTRFONTMAP", "ATTRFONTDESCR");
        // Tracking is set before rendering because letter spacing decides the mask's width, 19
        // columns for "#00" at tracking 1.
        font.Tracking = tracking;
        Bitmap24 image, mask;
        font.RenderText(image, mask, false, text);
        return mask;
    }

    Bitmap24 crop = Grey(kW, kH, 100);
    CardComposer composer;
};

TEST_F(GreyCard, PlainCommonCardFigures) {
    // In these masks a value of 128 marks a pixel that is drawn.
    const Bitmap24 caption = LoadTemplateBitmap("CAPTIONMAP");
    const Bitmap24 number = AttrMask("#00", 1);
    // The number is checked in columns 98 to 116, which assumes exactly 19 mask columns.
    ASSERT_EQ(number.Width(), 19);
    int darkened = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            // A plain common card halves the ring and the caption and number pixels from 100 to
            // 50; everything else keeps the crop's 100, including the window, which has no name
            // bar here.
            int expected = 100;
            if (OnRing(x, y)) {
                expected = 50;
            } else if (!InWindow(x, y)) {
                // The caption covers columns 12 to 113 of rows 0 to 7; the number covers columns
                // 98 to 116 of rows 160 to 166.
                const bool captionPixel =
                    x >= 12 && x < 114 && y < 8 && At(caption, x - 12, y) == 128;
                const bool numberPixel =
                    x >= 98 && x < 117 && y >= 160 && y < 167 && At(number, x - 98, y - 160) == 128;
                expected = captionPixel || numberPixel ? 50 : 100;
                darkened += expected == 50 ? 1 : 0;
            }
            for (int ch = 0; ch < 3; ++ch) {
                ASSERT_EQ(At(Card(), x, y, ch), expected) << x << "," << y;
            }
        }
    }
    EXPECT_GT(darkened, 20);  // the caption and the number really are drawn
}

TEST_F(GreyCard, LightFrameAndLightNumber) {
    composer.SetFrameLight(true);
    composer.SetCardNumberLight(true);
    const Bitmap24 number = AttrMask("#00", 1);
    // With a light frame and number, the crop's 100 becomes 178 on the ring and under the number
    // mask alike.
    EXPECT_EQ(At(Card(), 9, 60), 178);  // 177.5 to even
    EXPECT_EQ(At(Card(), 50, 158), 178);
    int lit = 0;
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 19; ++x) {
            if (At(number, x, y) == 128) {
                EXPECT_EQ(At(Card(), 98 + x, 160 + y), 178);  // 177.8
                ++lit;
            }
        }
    }
    EXPECT_GT(lit, 5);
}

TEST_F(GreyCard, OneLineNameBar) {
    composer.SetGameName("Doom");
    BitmapFont font;
    // The same font and light rendering the composer uses for the name, so the mask shows which
    // pixels the text covers.
    font.LoadFromResources("GAMENAMEFONT", "", "GAMENAMEFONTMAP", "GAMEFONTDESCR");
    Bitmap24 image, mask;
    font.RenderLightText(image, mask, "Doom");
    int bar = 0;
    for (int y = 140; y <= 157; ++y) {
        for (int x = 10; x <= 115; ++x) {
            // The text starts at (14, 141); every other pixel of the bar, columns 10 to 115 and
            // rows 140 to 157, has the bar colour.
            const bool underText = x >= 14 && x < 14 + mask.Width() && y >= 141 && y < 157 &&
                                   At(mask, x - 14, y - 141) != 0;
            if (!underText) {
                EXPECT_EQ(At(Card(), x, y, 2), 70);
                EXPECT_EQ(At(Card(), x, y, 1), 69);
                EXPECT_EQ(At(Card(), x, y, 0), 86);
                ++bar;
            }
        }
    }
    // 106 × 18 = 1908 bar pixels in all, so fewer means the text covered some.
    EXPECT_LT(bar, 106 * 18);
    // A one-line bar leaves row 139 at the crop's grey.
    EXPECT_EQ(At(Card(), 60, 139), 100);  // above the bar
}

TEST_F(GreyCard, SecondLineAlonePutsTheNameOnTwoLines) {
    composer.SetGameName2("X");
    // Setting only the second line is enough to switch to the two-line layout.
    EXPECT_TRUE(composer.NameSecondLine());
    // The two-line bar starts at row 127; line 1 is empty, the X sits in rows 141-156.
    EXPECT_EQ(At(Card(), 60, 127, 2), 70);
    EXPECT_EQ(At(Card(), 60, 126, 2), 100);
    int white = 0;
    for (int y = 128; y < 158; ++y) {
        for (int x = 10; x < 116; ++x) {
            if (At(Card(), x, y) == 255) {
                // White pixels appear only from row 141, so the empty first line draws no text.
                EXPECT_GE(y, 141);
                ++white;
            }
        }
    }
    EXPECT_GT(white, 5);
}

TEST_F(GreyCard, BadgesSitAtTheirTemplatePlaces) {
    struct Case {
        int templateIndex;
        CardKind type;
        int firstX, lastX;
    };
    for (const Case c : {Case{0, CardKind::Rare, 87, 115}, Case{0, CardKind::Unique, 80, 115},
                         Case{1, CardKind::Rare, 85, 113}, Case{1, CardKind::Unique, 78, 113}}) {
        composer.SetTemplateIndex(c.templateIndex);
        // The composer persists across cases, so each case first composes a common card and copies
        // it as the reference.
        composer.SetCardType(CardKind::Common);
        const Bitmap24 common = Card();
        composer.SetCardType(c.type);
        int minX = kW, maxX = -1;
        for (int y = 10; y < 158; ++y) {
            for (int x = 10; x < 116; ++x) {
                // Pixels that differ from the common card are the badge; they must lie in rows 12
                // to 24 and in the case's column range.
                if (At(Card(), x, y) != At(common, x, y)) {
                    EXPECT_TRUE(y >= 12 && y <= 24) << x << "," << y;
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
            }
        }
        // Template 1 places each badge 2 columns left of template 0 (87 to 85), and a unique badge
        // is 7 columns wider than a rare one.
        EXPECT_GE(minX, c.firstX);
        EXPECT_LE(maxX, std::min(c.lastX, 115));
        EXPECT_LE(minX, c.firstX + 2);  // the plate starts at the badge's left edge
    }
}

TEST_F(GreyCard, SettersClampAndSkipUnchangedValues) {
    EXPECT_TRUE(composer.Outdated());  // nothing composed yet
    // Card numbers are clamped to 0 to 99.
    composer.SetCardNumber(150);
    EXPECT_EQ(composer.CardNumber(), 99);
    composer.SetCardNumber(-3);
    EXPECT_EQ(composer.CardNumber(), 0);
    Card();
    EXPECT_FALSE(composer.Outdated());
    // None of the next three calls marks the card outdated: 0 is already the number, and the game
    // number affects only the file name.
    composer.SetCardNumber(0);
    composer.SetTemplateIndex(2);
    composer.SetGameNumber("4711");  // used only in the file name
    EXPECT_FALSE(composer.Outdated());
    composer.SetSetName("ab1");
    EXPECT_TRUE(composer.Outdated());
    Card();
    composer.SetCardNumber(12);
    EXPECT_TRUE(composer.Outdated());
    // The file name keeps the set name as given, in lower case, and uses 0 for a common card.
    EXPECT_EQ(composer.FileName(), "ab1_12_0_4711");
    // Every attribute at once counts as a change, whatever it changed.
    Card();
    composer.SetAttributes(composer.Attributes());
    EXPECT_TRUE(composer.Outdated());
}

TEST_F(GreyCard, SetNameIsDrawnUpperCased) {
    composer.SetSetName("AB1");
    const Bitmap24 upper = Card();
    composer.SetSetName("ab1");
    // Upper and lower case draw the same pixels; the empty name differs, which shows the set name
    // is drawn at all.
    EXPECT_TRUE(Card().SamePixels(upper));
    composer.SetSetName("");
    EXPECT_FALSE(Card().SamePixels(upper));
}

TEST_F(GreyCard, TemplateRoundTripRestoresTheCard) {
    composer.SetGameName("Quake");
    composer.SetGameName2("Arena");
    composer.SetSetName("QA");
    composer.SetCardType(CardKind::Unique);
    const Bitmap24 first = Card();
    composer.SetTemplateIndex(1);
    // Switching templates keeps the names and type, so switching back reproduces the first card
    // exactly.
    EXPECT_FALSE(Card().SamePixels(first));
    composer.SetTemplateIndex(0);
    EXPECT_TRUE(Card().SamePixels(first));
}

TEST_F(GreyCard, CentredNamesStayOnTheCard) {
    composer.SetCenterGameName(true);
    composer.SetGameName(std::string(32, 'W'));  // far wider than the card
    // However wide the name, the card keeps its fixed width.
    EXPECT_EQ(composer.ComposedCard().Width(), kW);
    composer.SetGameName("I");
    const Bitmap24& card = Card();
    int minX = kW, maxX = 0;
    for (int x = 10; x < 116; ++x) {
        // Row 148 passes through the "I"; its white columns, averaged, must lie within 3 of 63,
        // half the card width.
        if (At(card, x, 148) == 255) {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
        }
    }
    EXPECT_NEAR((minX + maxX) / 2.0, 63, 3);
}

// Whether a text differs between two cards in the columns [from, to) of the rows [top, bottom).
bool DiffersIn(const Bitmap24& a, const Bitmap24& b, int from, int to, int top, int bottom) {
    // Returns at the first differing byte in any channel.
    for (int y = top; y < bottom; ++y) {
        for (int x = from; x < to; ++x) {
            for (int c = 0; c < 3; ++c) {
                if (At(a, x, y, c) != At(b, x, y, c)) {
                    return true;
                }
            }
        }
    }
    return false;
}

// A name said to fit leaves the frame's sides as an empty name does; growing it letter by
// letter, it stops fitting before it reaches them or is cut.
TEST_F(GreyCard, GameNamesFitWhileTheyStayOffTheFrame) {
    for (const bool centred : {false, true}) {
        SCOPED_TRACE(centred ? "centred" : "from the name column");
        composer.SetCenterGameName(centred);
        composer.SetGameName("");
        const Bitmap24 empty = Card();
        int longest = 0;
        for (int n = 1; n <= 32; ++n) {
            // The card is compared with the empty-name card in columns 0 to 9 and 117 to 125, the
            // frame's sides.
            const std::string name(static_cast<size_t>(n), 'm');
            composer.SetGameName(name);
            const Bitmap24& card = Card();
            const bool onFrame =
                DiffersIn(card, empty, 0, 10, 0, kH) || DiffersIn(card, empty, 117, kW, 0, kH);
            if (composer.GameNameFits(name)) {
                EXPECT_FALSE(onFrame) << n << " letters";
                // Fitting must hold for an unbroken run of lengths 1 to longest, never again after
                // a longer name failed.
                EXPECT_EQ(longest, n - 1) << "fits again after it stopped fitting";
                longest = n;
            }
        }
        EXPECT_GT(longest, 5);
        EXPECT_LT(longest, 32);
        // The first name too long does reach the frame or is cut by the font.
        const std::string tooLong(static_cast<size_t>(longest + 1), 'm');
        composer.SetGameName(tooLong);
        const Bitmap24& card = Card();
        BitmapFont font;
        font.LoadFromResources("GAMENAMEFONT", "", "GAMENAMEFONTMAP", "GAMEFONTDESCR");
        // A name one letter too long either changes the frame's sides or is wider than the font's
        // maximum text width.
        EXPECT_TRUE(DiffersIn(card, empty, 0, 10, 0, kH) ||
                    DiffersIn(card, empty, 117, kW, 0, kH) ||
                    font.Measure(tooLong).Width > BitmapFont::kMaxTextWidth);
    }
}

TEST_F(GreyCard, SetNamesFitWhileTheyStayClearOfTheCardNumber) {
    composer.SetSetName("");
    const Bitmap24 empty = Card();
    int longest = 0;
    for (int n = 1; n <= 32; ++n) {
        const std::string name(static_cast<size_t>(n), 'w');  // measured upper-cased, as drawn
        composer.SetSetName(name);
        // Columns 98 to 125 of rows 159 to 167 hold the card number; SetNameFits must be true
        // exactly when the set name leaves them unchanged.
        const bool overNumber = DiffersIn(Card(), empty, 98, kW, 159, kH);
        if (composer.SetNameFits(name)) {
            EXPECT_FALSE(overNumber) << n << " letters";
            longest = n;
        } else {
            EXPECT_TRUE(overNumber) << n << " letters";
        }
    }
    EXPECT_GT(longest, 5);
    EXPECT_LT(longest, 32);
}

TEST_F(GreyCard, SmallerCropsComposeOverBlackAndShowCompiledSwitchesTheView) {
    // Only the top-left 126 x 168 pixels of a larger crop take part.
    Bitmap24 larger = Grey(kW + 30, kH + 20, 100);
    // The 30 × 20 patch of value 7 fills the bottom-right corner that starts at (kW, kH), just
    // outside the part that is used.
    larger.CopyRect(Grey(30, 20, 7), 0, 0, 30, 20, kW, kH);
    CardComposer other;
    other.Compose(larger);
    EXPECT_TRUE(other.ComposedCard().SamePixels(Card()));
    EXPECT_TRUE(other.BitmapSource().SamePixels(crop));
    // A smaller crop leaves the rest of the card black.
    other.Compose(Grey(40, 50, 100));
    // (39, 49) is the 40 × 50 crop's last pixel; one step right or down is black.
    EXPECT_EQ(At(other.BitmapSource(), 39, 49), 100);
    EXPECT_EQ(At(other.BitmapSource(), 40, 49), 0);
    EXPECT_EQ(At(other.BitmapSource(), 39, 50), 0);

    Card();
    // The same object is returned each time; which image it shows depends on SetShowCompiled.
    EXPECT_EQ(&composer.BitmapCompiled(), &composer.BitmapCompiled());
    EXPECT_EQ(At(composer.BitmapCompiled(), 0, 0, 1), 255);  // lime outline of the bare crop
    // Without the compiled view it shows the bare crop, so the window interior keeps the crop's
    // 100.
    EXPECT_EQ(At(composer.BitmapCompiled(), 60, 60, 1), 100);
    composer.SetShowCompiled(true);
    EXPECT_TRUE(composer.BitmapCompiled().SamePixels(Card()));
}

}  // namespace
}  // namespace kw
