/*
 * Checks the built-in template assets served by LoadTemplateBitmap and LoadTemplateText. It covers
 * bitmap sizes and a common 24-bit format, grey masks and how they line up with their images,
 * exact colours, frame rings, magenta placeholder pixels, and the width=advance descriptors of the
 * two fonts. The helpers read pixels straight from Bitmap24 rows, reduce them to grey values, and
 * parse descriptors into Metrics, so the tests can walk each glyph strip column by column.
 */
#include "card/TemplateAssets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "base/Error.h"

namespace kw {
namespace {

// Channels are held as int so that comparisons and the -1 marker from GreyAt need no casts.
struct Rgb {
    int red;
    int green;
    int blue;
};

Rgb PixelAt(const Bitmap24& bitmap, int x, int y) {
    // Each pixel takes three bytes in blue, green, red order, so the bytes are read back reversed.
    // The cast to size_t happens before the multiply.
    const uint8_t* p = bitmap.Row(y) + 3 * static_cast<size_t>(x);
    return {p[2], p[1], p[0]};
}

// The grey value of a mask pixel, or -1 when its channels differ.
int GreyAt(const Bitmap24& bitmap, int x, int y) {
    const Rgb p = PixelAt(bitmap, x, y);
    // For example, (128, 128, 128) gives 128 and (128, 0, 128) gives -1.
    return (p.red == p.green && p.green == p.blue) ? p.red : -1;
}

bool IsBlack(const Bitmap24& bitmap, int x, int y) {
    return GreyAt(bitmap, x, y) == 0;
}

// Visits rows top to bottom, and within a row x runs fastest.
void ForEachPixel(const Bitmap24& bitmap, const std::function<void(int x, int y)>& check) {
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            check(x, y);
        }
    }
}

// The set of distinct grey values; it contains -1 as soon as any pixel is not grey.
std::set<int> MaskValues(const Bitmap24& mask) {
    std::set<int> values;
    ForEachPixel(mask, [&](int x, int y) { values.insert(GreyAt(mask, x, y)); });
    return values;
}

struct SizeCase {
    const char* name;
    int width;
    int height;
};

TEST(TemplateAssets, EveryBitmapHasItsSizeAndLoadsAs24Bit) {
    const SizeCase cases[] = {
        {"SIGNRARE", 29, 13},
        {"SIGNRAREMAP", 29, 13},
        {"SIGNUNIQUE", 36, 13},
        {"SIGNUNIQUEMAP", 36, 13},
        {"ORIGINALSIGNRARE", 29, 13},
        {"ORIGINALSIGNRAREMAP", 29, 13},
        {"ORIGINALSIGNUNIQUE", 36, 13},
        {"ORIGINALSIGNUNIQUEMAP", 36, 13},
        {"FRAMERARE", 108, 150},
        {"ORIGINALFRAMERARE", 108, 150},
        {"ORIGINALFRAMEUNIQUE", 108, 150},
        {"GAMENAME1", 106, 18},
        {"GAMENAME2", 106, 31},
        {"ORIGINALGAMENAME1", 106, 18},
        {"ORIGINALGAMENAME2", 106, 31},
        {"CAPTIONLIGHT", 102, 8},
        {"CAPTIONDARK", 102, 8},
        {"CAPTIONMAP", 102, 8},
        {"ORIGINALCAPTIONMAP", 102, 8},
        {"ATTRFONTLIGHT", 270, 7},
        {"ATTRFONTDARK", 270, 7},
        {"ATTRFONTMAP", 270, 7},
        {"GAMENAMEFONT", 1361, 16},
        {"GAMENAMEFONTMAP", 1361, 16},
        {"ORIGINALGAMENAMEFONTMAP", 1361, 16},
        {"NOBITMAP", 126, 168},
        {"CARDLOCK", 16, 16},  // an 8-bit palette file
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap24 bitmap = LoadTemplateBitmap(c.name);
        EXPECT_EQ(bitmap.Width(), c.width);
        EXPECT_EQ(bitmap.Height(), c.height);
        // Every asset, including the 8-bit palette CARDLOCK, must come out with a format equal to
        // a default BmpFormat.
        EXPECT_EQ(bitmap.Format(), BmpFormat{});
    }
}

TEST(TemplateAssets, EveryMaskIsGrey) {
    for (const char* name : {"SIGNRAREMAP", "SIGNUNIQUEMAP", "ORIGINALSIGNRAREMAP",
                             "ORIGINALSIGNUNIQUEMAP", "CAPTIONMAP", "ORIGINALCAPTIONMAP",
                             "ATTRFONTMAP", "GAMENAMEFONTMAP", "ORIGINALGAMENAMEFONTMAP"}) {
        SCOPED_TRACE(name);
        const Bitmap24 mask = LoadTemplateBitmap(name);
        // A single non-grey pixel anywhere puts -1 into the set and fails the mask.
        EXPECT_FALSE(MaskValues(mask).contains(-1));
    }
}

struct SolidCase {
    const char* name;
    Rgb colour;
};

// Exact colours also catch red and blue swapped on the way through the BMP file.
TEST(TemplateAssets, SolidAssetsHaveTheirColour) {
    const SolidCase cases[] = {
        {"GAMENAME1", {45, 43, 75}},         {"GAMENAME2", {45, 43, 75}},
        {"ORIGINALGAMENAME1", {16, 14, 51}}, {"ORIGINALGAMENAME2", {16, 14, 51}},
        {"CAPTIONLIGHT", {255, 255, 255}},   {"ATTRFONTLIGHT", {255, 255, 255}},
    };
    for (const SolidCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap24 bitmap = LoadTemplateBitmap(c.name);
        int wrong = 0;
        ForEachPixel(bitmap, [&](int x, int y) {
            const Rgb p = PixelAt(bitmap, x, y);
            // Each bool adds 0 or 1, so every wrong pixel is counted rather than stopping at the
            // first.
            wrong += p.red != c.colour.red || p.green != c.colour.green || p.blue != c.colour.blue;
        });
        EXPECT_EQ(wrong, 0);
    }
}

struct TextMaskCase {
    const char* image;
    const char* mask;
    int inkMask;
};

// The card relies on these exact values: on a grey 100 card the letters darken to 50.
TEST(TemplateAssets, TextMasksCoverExactlyTheBlackPixels) {
    const TextMaskCase cases[] = {
        {"CAPTIONDARK", "CAPTIONMAP", 128},
        {"CAPTIONDARK", "ORIGINALCAPTIONMAP", 102},
        {"ATTRFONTDARK", "ATTRFONTMAP", 128},
    };
    for (const TextMaskCase& c : cases) {
        SCOPED_TRACE(c.mask);
        const Bitmap24 image = LoadTemplateBitmap(c.image);
        const Bitmap24 mask = LoadTemplateBitmap(c.mask);
        // The text image holds only pure black and pure white.
        EXPECT_EQ(MaskValues(image), (std::set<int>{0, 255}));
        // The mask holds only 0 and the ink value of that case.
        EXPECT_EQ(MaskValues(mask), (std::set<int>{0, c.inkMask}));
        int mismatches = 0;
        ForEachPixel(image, [&](int x, int y) {
            // A pixel passes only when "black in the image" and "mask equals inkMask" agree. For
            // example, a black pixel under mask 0, or a white pixel under mask 128, counts as a
            // mismatch.
            mismatches += IsBlack(image, x, y) != (GreyAt(mask, x, y) == c.inkMask);
        });
        EXPECT_EQ(mismatches, 0);
    }
}

struct GameMaskCase {
    const char* mask;
    int lowestHalo;
    int highestHalo;
};

TEST(TemplateAssets, GameFontMasksAreOpaqueOnTheGlyphsWithAHaloAround) {
    const Bitmap24 glyphs = LoadTemplateBitmap("GAMENAMEFONT");
    // The glyph strip is white 255 glyphs on black. It is read at the same coordinates as each
    // mask, and both are 1361 by 16 according to the size test.
    EXPECT_EQ(MaskValues(glyphs), (std::set<int>{0, 255}));
    const GameMaskCase cases[] = {
        {"GAMENAMEFONTMAP", 7, 112},
        {"ORIGINALGAMENAMEFONTMAP", 15, 223},
    };
    for (const GameMaskCase& c : cases) {
        SCOPED_TRACE(c.mask);
        const Bitmap24 mask = LoadTemplateBitmap(c.mask);
        int wrong = 0;
        int halo = 0;
        ForEachPixel(mask, [&](int x, int y) {
            const int m = GreyAt(mask, x, y);
            const bool glyph = GreyAt(glyphs, x, y) == 255;
            const bool inHalo = m >= c.lowestHalo && m <= c.highestHalo;
            // Glyph pixels must be fully opaque. Any other pixel must be 0 or inside the halo
            // range: with GAMENAMEFONTMAP, a value of 5 is wrong and 7 counts as halo.
            wrong += glyph ? m != 255 : !(m == 0 || inHalo);
            halo += inHalo;
        });
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(halo, 1361);  // every glyph has one
    }
}

struct BadgeCase {
    const char* image;
    const char* mask;
    int lowestShadow;
    int highestShadow;
};

TEST(TemplateAssets, BadgesAreOpaquePlatesWithABlackDropShadow) {
    const BadgeCase cases[] = {
        {"SIGNRARE", "SIGNRAREMAP", 1, 33},
        {"SIGNUNIQUE", "SIGNUNIQUEMAP", 1, 33},
        {"ORIGINALSIGNRARE", "ORIGINALSIGNRAREMAP", 26, 26},
        {"ORIGINALSIGNUNIQUE", "ORIGINALSIGNUNIQUEMAP", 26, 26},
    };
    for (const BadgeCase& c : cases) {
        SCOPED_TRACE(c.image);
        const Bitmap24 image = LoadTemplateBitmap(c.image);
        const Bitmap24 mask = LoadTemplateBitmap(c.mask);
        int wrong = 0;
        int shadow = 0;
        ForEachPixel(mask, [&](int x, int y) {
            const int m = GreyAt(mask, x, y);
            const bool inShadow = m >= c.lowestShadow && m <= c.highestShadow;
            // A mask value outside 0, 255 and the shadow range is wrong, and so is a shadow pixel
            // whose image pixel is not black. For the ORIGINAL badges only the value 26 counts as
            // shadow.
            wrong += !(m == 0 || m == 255 || inShadow) || (inShadow && !IsBlack(image, x, y));
            shadow += inShadow;
        });
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(shadow, 0);
        // The plate starts in the top-left corner (the shadow falls right and below).
        EXPECT_EQ(GreyAt(mask, 1, 1), 255);
        // The bottom-right corner lies in the shadow or outside the plate, so it is never fully
        // opaque.
        EXPECT_NE(GreyAt(mask, mask.Width() - 1, mask.Height() - 1), 255);
    }
}

TEST(TemplateAssets, FramesAreWhiteInsideTheirColouredRing) {
    struct FrameCase {
        const char* name;
        std::function<bool(Rgb)> ringColour;
    };
    // lightBlue needs blue strictly above red and at least green. golden needs red at least green
    // and green strictly above blue.
    const auto lightBlue = [](Rgb p) { return p.blue > p.red && p.blue >= p.green; };
    const auto golden = [](Rgb p) { return p.red >= p.green && p.green > p.blue; };
    const FrameCase cases[] = {
        {"FRAMERARE", lightBlue},
        {"ORIGINALFRAMERARE", lightBlue},
        {"ORIGINALFRAMEUNIQUE", golden},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap24 frame = LoadTemplateBitmap(c.name);
        int wrong = 0;
        ForEachPixel(frame, [&](int x, int y) {
            // The ring is the outermost one-pixel border.
            const bool ring = x == 0 || y == 0 || x == frame.Width() - 1 || y == frame.Height() - 1;
            // Ring pixels must satisfy the colour test of the case, and every inner pixel must be
            // grey 255, that is, white.
            wrong += ring ? !c.ringColour(PixelAt(frame, x, y)) : GreyAt(frame, x, y) != 255;
        });
        EXPECT_EQ(wrong, 0);
    }
}

TEST(TemplateAssets, GalleryPicturesShowThroughMagenta) {
    const Bitmap24 placeholder = LoadTemplateBitmap("NOBITMAP");
    // The four points lie on the picture's edges, which is 126 by 168: the top-left corner, the
    // right, bottom and left sides. The centre pixel is checked for magenta below.
    for (const auto& [x, y] : {std::pair{0, 0}, {125, 80}, {60, 167}, {0, 100}}) {
        EXPECT_TRUE(IsBlack(placeholder, x, y)) << x << "," << y;
    }
    const Rgb centre = PixelAt(placeholder, 63, 84);
    EXPECT_EQ(centre.red, 255);
    EXPECT_EQ(centre.green, 0);
    EXPECT_EQ(centre.blue, 255);

    // The lock is checked at its corner pixel, which must also be magenta.
    const Bitmap24 lock = LoadTemplateBitmap("CARDLOCK");
    const Rgb corner = PixelAt(lock, 0, 0);
    EXPECT_EQ(corner.red, 255);
    EXPECT_EQ(corner.green, 0);
    EXPECT_EQ(corner.blue, 255);
}

struct Metrics {
    int width;
    int advance;
};

// Lines are "width=advance", separated by CR LF, with no other line breaks.
std::vector<Metrics> ParseDescriptor(const std::string& text) {
    // Only CR LF pairs split lines. A lone LF or CR makes these two counts differ, and a break of
    // either kind left inside a line then shows up as a count mismatch at the end.
    const auto breaks = std::count(text.begin(), text.end(), '\n');
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), breaks);
    std::vector<Metrics> lines;
    size_t start = 0;
    while (true) {
        // The last line has no CR LF. find then returns npos, and substr with npos takes the rest
        // of the text.
        const size_t end = text.find("\r\n", start);
        const std::string line = text.substr(start, end - start);
        const size_t eq = line.find('=');
        EXPECT_NE(eq, std::string::npos) << line;
        // std::stoi throws on a side that is not a number, which also fails the test.
        lines.push_back({std::stoi(line.substr(0, eq)), std::stoi(line.substr(eq + 1))});
        if (end == std::string::npos) {
            // N breaks separate N + 1 lines.
            EXPECT_EQ(static_cast<long>(lines.size()), breaks + 1);
            return lines;
        }
        // Skips both bytes of the CR LF.
        start = end + 2;
    }
}

// Glyphs lie side by side in the strip, so the widths add up to the strip's pixel width.
int StripWidth(const std::vector<Metrics>& lines) {
    int sum = 0;
    for (const Metrics& m : lines) {
        sum += m.width;
    }
    return sum;
}

TEST(TemplateAssets, AttributeDescriptorKnowsHashDigitsAndCapitals) {
    const std::vector<Metrics> lines = ParseDescriptor(LoadTemplateText("ATTRFONTDESCR"));
    // One line per character code from 0 to 90, which ends at 'Z'. Lines are indexed by code, so
    // expected[c] below addresses code c.
    ASSERT_EQ(lines.size(), 91u);
    EXPECT_EQ(StripWidth(lines), LoadTemplateBitmap("ATTRFONTDARK").Width());

    std::vector<int> expected(91, 0);
    // Codes not set here stay at 0, so every other character must have no columns in the strip.
    expected['#'] = 7;
    for (char digit = '0'; digit <= '9'; ++digit) {
        expected[static_cast<size_t>(digit)] = 7;
    }
    const int capitals[26] = {8, 7, 8, 8, 7, 6, 8, 8, 5, 5, 7, 7, 9,
                              8, 9, 7, 9, 7, 7, 7, 8, 8, 9, 7, 7, 7};
    for (int i = 0; i < 26; ++i) {
        expected[static_cast<size_t>('A' + i)] = capitals[i];
    }
    for (size_t code = 0; code < lines.size(); ++code) {
        EXPECT_EQ(lines[code].width, expected[code]) << "code " << code;
        // In this descriptor the width and advance are equal for every code.
        EXPECT_EQ(lines[code].advance, expected[code]) << "code " << code;
    }
}

// With card-number tracking the next digit is drawn over the previous one's last column, so
// digits and '#' must keep their first and last columns blank.
TEST(TemplateAssets, AttributeDigitsKeepTheirOuterColumnsBlank) {
    const Bitmap24 mask = LoadTemplateBitmap("ATTRFONTMAP");
    // Codes below '#' and those between '#' and '0' have width 0. So '#' fills columns 0 to 6, '0'
    // fills 7 to 13, and so on. For glyph n, the outer columns checked are 7n and 7n + 6.
    for (int glyph = 0; glyph < 11; ++glyph) {  // '#' and '0'-'9' lead the strip
        for (const int x : {7 * glyph, 7 * glyph + 6}) {
            for (int y = 0; y < mask.Height(); ++y) {
                EXPECT_EQ(GreyAt(mask, x, y), 0) << "glyph " << glyph << " column " << x;
            }
        }
    }
}

TEST(TemplateAssets, GameFontDescriptorMatchesItsStrip) {
    const std::vector<Metrics> lines = ParseDescriptor(LoadTemplateText("GAMEFONTDESCR"));
    ASSERT_EQ(lines.size(), 256u);
    // The widths add up to 1361, the width of GAMENAMEFONT.
    EXPECT_EQ(StripWidth(lines), 1361);

    // Codes with a glyph: 32 to 126, then 168, 184, 185, and 192 to 255. Every other code must
    // have zero width and zero advance.
    const auto defined = [](int code) {
        return (code >= 32 && code <= 126) || code == 168 || code == 184 || code == 185 ||
               code >= 192;
    };
    for (int code = 0; code < 256; ++code) {
        const Metrics m = lines[static_cast<size_t>(code)];
        if (defined(code)) {
            EXPECT_GT(m.advance, 0) << "code " << code;
            // A glyph is 0 to 2 columns wider than its advance; those extra columns overlap the
            // next glyph.
            EXPECT_GE(m.width - m.advance, 0) << "code " << code;
            EXPECT_LE(m.width - m.advance, 2) << "code " << code;
        } else {
            EXPECT_EQ(m.width, 0) << "code " << code;
            EXPECT_EQ(m.advance, 0) << "code " << code;
        }
    }

    // Spot values. For example, 'i' is 4 wide with an advance of 3, so it has one overlap column.
    const std::pair<int, Metrics> telling[] = {
        {' ', {4, 4}},    {'i', {4, 3}}, {'m', {12, 11}}, {'W', {12, 11}}, {0xC6, {12, 11}},  // Ж
        {0xD9, {13, 12}},                                                                     // Щ
        {0xB9, {14, 13}},                                                                     // №
    };
    for (const auto& [code, m] : telling) {
        EXPECT_EQ(lines[static_cast<size_t>(code)].width, m.width) << "code " << code;
        EXPECT_EQ(lines[static_cast<size_t>(code)].advance, m.advance) << "code " << code;
    }
}

// The columns past a glyph's advance lie under the next glyph, which is ORed over them: they
// may carry halo but no glyph pixels, and every glyph but the space has some.
TEST(TemplateAssets, GameFontGlyphsStayClearOfTheOverlap) {
    const std::vector<Metrics> lines = ParseDescriptor(LoadTemplateText("GAMEFONTDESCR"));
    const Bitmap24 glyphs = LoadTemplateBitmap("GAMENAMEFONT");
    // left is the strip column where the current code's glyph starts, found by adding up the
    // earlier widths.
    int left = 0;
    for (size_t code = 0; code < lines.size(); ++code) {
        const Metrics m = lines[code];
        int ink = 0;
        int inkInOverlap = 0;
        for (int x = left; x < left + m.width; ++x) {
            for (int y = 0; y < glyphs.Height(); ++y) {
                const bool white = GreyAt(glyphs, x, y) == 255;
                ink += white;
                // White pixels at or past left + advance count as overlap. For 'm', with width 12
                // and advance 11, column left + 11 must hold no white.
                inkInOverlap += white && x >= left + m.advance;
            }
        }
        EXPECT_EQ(inkInOverlap, 0) << "code " << code;
        // A glyph has ink exactly when it has columns and is not the space.
        EXPECT_EQ(ink > 0, m.width > 0 && code != ' ') << "code " << code;
        left += m.width;
    }
}

TEST(TemplateAssets, NamesOutsideTheSetAreRefused) {
    // No name, or an empty one, gives an empty bitmap rather than an error.
    EXPECT_TRUE(LoadTemplateBitmap().Empty());
    EXPECT_TRUE(LoadTemplateBitmap("").Empty());
    try {
        LoadTemplateBitmap("FRAMECOMMON");
        FAIL() << "no error";
    } catch (const Error& error) {
        // The error message names the asset that was asked for.
        EXPECT_NE(std::string(error.what()).find("FRAMECOMMON"), std::string::npos);
    }
    EXPECT_THROW(LoadTemplateBitmap("framerare"), Error);      // names match exactly
    EXPECT_THROW(LoadTemplateBitmap("ATTRFONTDESCR"), Error);  // a text, not a bitmap
    EXPECT_THROW(LoadTemplateText("GAMENAMEFONT"), Error);
    EXPECT_THROW(LoadTemplateText(""), Error);
}

}  // namespace
}  // namespace kw
