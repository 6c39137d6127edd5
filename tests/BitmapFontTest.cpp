#include "card/BitmapFont.h"

#include <gtest/gtest.h>

#include <string>

namespace kw {
namespace {

// A font of four codes: 0 and 3 without glyph, 1 two columns wide with advance 1 (one column
// of overhang), 2 three columns wide. Column c of each strip holds a value that tells the
// strip and the column apart.
class SmallFont : public ::testing::Test {
protected:
    void SetUp() override {
        const uint8_t light[5] = {0x01, 0x0F, 0xF0, 0x03, 0x04};
        Bitmap24 lightStrip = Strip(light), darkStrip(5, 2), maskStrip(5, 2);
        darkStrip.Fill(0x40, 0x40, 0x40);
        maskStrip.Fill(0x80, 0x80, 0x80);
        font.LoadFromStrips(lightStrip, &darkStrip, maskStrip, "0=0\r\n2=1\r\n3=3\r\n0=0\r\n\0\0");
    }
    static Bitmap24 Strip(const uint8_t (&columns)[5]) {
        Bitmap24 strip(5, 2);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 5; ++x) {
                for (int ch = 0; ch < 3; ++ch) {
                    strip.Row(y)[3 * x + ch] = columns[x];
                }
            }
        }
        return strip;
    }
    static std::string Text(std::initializer_list<int> codes) {
        std::string s;
        for (const int c : codes) {
            s += static_cast<char>(c);
        }
        return s;
    }
    BitmapFont font;
    Bitmap24 image, mask;
};

TEST_F(SmallFont, ReadsTheDescriptor) {
    EXPECT_EQ(font.Count(), 4);
    EXPECT_EQ(font.Height(), 2);
    EXPECT_EQ(font.Width(1), 2);
    EXPECT_EQ(font.Advance(1), 1);
}

TEST_F(SmallFont, OverlappingGlyphsCombineByOr) {
    EXPECT_EQ(font.RenderText(image, mask, true, Text({1, 2})), 4);
    ASSERT_EQ(image.Width(), 4);
    const uint8_t expected[4] = {0x01, 0xFF, 0x03, 0x04};  // 0x0F | 0xF0 where they overlap
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(image.Row(1)[3 * x], expected[x]) << x;
        EXPECT_EQ(mask.Row(1)[3 * x], 0x80);
    }
}

TEST_F(SmallFont, DarkSetAndUnknownCodes) {
    // Code 3 has no glyph and advance 0; 4 and above are beyond the font and skipped.
    EXPECT_EQ(font.RenderText(image, mask, false, Text({2, 3, 200, 2})), 6);
    ASSERT_EQ(image.Width(), 6);
    EXPECT_EQ(image.Row(0)[3 * 5], 0x40);
}

TEST_F(SmallFont, TrackingPullsLaterGlyphsCloser) {
    font.Tracking = 1;
    EXPECT_EQ(font.RenderText(image, mask, true, Text({2, 2, 2})), 7);
    EXPECT_EQ(image.Width(), 7);
    // Glyphs at 0, 3 and 5: the tracking starts after the second character.
    EXPECT_EQ(image.Row(0)[3 * 3], 0xF0);
    EXPECT_EQ(image.Row(0)[3 * 5], 0x04 | 0xF0);  // last column of one glyph under the next
}

TEST_F(SmallFont, WidthIsCutAt106ButThePenIsNot) {
    const std::string text(50, '\x02');
    EXPECT_EQ(font.RenderText(image, mask, true, text), 150);
    EXPECT_EQ(image.Width(), 106);
    EXPECT_EQ(mask.Width(), 106);
    EXPECT_EQ(image.Row(1)[3 * 105], 0xF0);  // column 105 is column 0 of the 36th glyph
}

TEST_F(SmallFont, EmptyTextAndRepeatedRendering) {
    image.SetSize(9, 9);
    EXPECT_EQ(font.RenderText(image, mask, true, ""), 0);
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), 2);
    font.RenderText(image, mask, true, Text({1, 2}));
    const Bitmap24 first = image;
    font.RenderText(image, mask, true, Text({1, 2}));
    EXPECT_TRUE(image.SamePixels(first));
}

TEST(VXFont, ShortStripsAreNotReadBeyond) {
    BitmapFont font;
    Bitmap24 strip(3, 2);
    strip.Fill(9, 9, 9);
    font.LoadFromStrips(strip, nullptr, Bitmap24(1, 1), "2=2\r\n4=4");
    Bitmap24 image, mask;
    EXPECT_EQ(font.RenderText(image, mask, true, std::string("\x00\x01", 2)), 6);
    EXPECT_EQ(image.Row(0)[3 * 2], 9);
    EXPECT_EQ(image.Row(0)[3 * 3], 0);  // past the strip's end
    EXPECT_EQ(mask.Row(1)[0], 0);       // the mask strip is only one row high
}

}  // namespace
}  // namespace kw
