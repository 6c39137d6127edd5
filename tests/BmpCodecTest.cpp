#include "card/BmpCodec.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "card/KwError.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// Every pixel different enough that a swapped channel, a wrong row order or a lost column shows.
Bitmap24 Gradient(int width, int height) {
    Bitmap24 bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = bitmap.Row(y) + x * 3;
            p[0] = static_cast<uint8_t>(x * 37 + y * 11);
            p[1] = static_cast<uint8_t>(x * 5 + y * 71 + 3);
            p[2] = static_cast<uint8_t>(x * 101 + y * 13 + 200);
        }
    }
    return bitmap;
}

std::vector<uint32_t> GreyPalette(int count) {
    std::vector<uint32_t> palette;
    for (int i = 0; i < count; ++i) {
        const uint32_t v = static_cast<uint32_t>(i * 255 / (count - 1));
        palette.push_back(v << 16 | v << 8 | v);
    }
    return palette;
}

std::vector<uint32_t> MixedPalette(int count) {
    std::vector<uint32_t> palette;
    for (int i = 0; i < count; ++i) {
        palette.push_back(static_cast<uint32_t>(i * 0x9E3779u) & 0xFFFFFF);
    }
    return palette;
}

std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(BmpCodec, CardPictureHasTheFixedLayout) {
    const Bitmap24 card = Gradient(126, 168);
    const std::vector<uint8_t> bmp = EncodeBmp(card);
    ASSERT_EQ(bmp.size(), 63894u);
    EXPECT_EQ(bmp[0], 'B');
    EXPECT_EQ(bmp[1], 'M');
    EXPECT_EQ(Get32(bmp, 2), 63894u);   // file size
    EXPECT_EQ(Get32(bmp, 10), 54u);     // pixel offset
    EXPECT_EQ(Get32(bmp, 14), 40u);     // info header size
    EXPECT_EQ(Get32(bmp, 22), 168u);    // positive height: bottom-up
    EXPECT_EQ(Get32(bmp, 30), 0u);      // BI_RGB
    EXPECT_EQ(Get32(bmp, 34), 63840u);  // image size
    EXPECT_EQ(Get32(bmp, 46), 0u);      // no colour table
    // The first row in the file is the bottom row of the picture.
    EXPECT_EQ(std::memcmp(&bmp[54], card.Row(167), 126 * 3), 0);

    const Bitmap24 back = DecodeBmp(bmp);
    EXPECT_TRUE(back.SamePixels(card));
    EXPECT_EQ(back.Format(), BmpFormat{});
}

struct FormatCase {
    const char* name;
    BmpFormat format;
    int width;
};

class BmpRoundTrip : public testing::TestWithParam<FormatCase> {};

// Writing a picture in a format quantises it once; reading that file and writing it again must
// then give the same pixels and the same format, at widths that exercise row padding and
// sub-byte packing.
TEST_P(BmpRoundTrip, ReadAndWrittenBackKeepsPixelsAndFormat) {
    const FormatCase& c = GetParam();
    Bitmap24 source = Gradient(c.width, 6);
    source.SetFormat(c.format);

    const Bitmap24 first = DecodeBmp(EncodeBmp(source));
    EXPECT_EQ(first.Format(), c.format);
    const std::vector<uint8_t> again = EncodeBmp(first);
    const Bitmap24 second = DecodeBmp(again);
    EXPECT_TRUE(second.SamePixels(first));
    EXPECT_EQ(second.Format(), c.format);
    EXPECT_EQ(again, EncodeBmp(second));
}

BmpFormat Paletted(int bits, std::vector<uint32_t> palette) {
    BmpFormat f;
    f.bitsPerPixel = bits;
    f.palette = std::move(palette);
    return f;
}

BmpFormat Masked(int bits, uint32_t red, uint32_t green, uint32_t blue) {
    BmpFormat f;
    f.bitsPerPixel = bits;
    f.bitfields = true;
    f.redMask = red;
    f.greenMask = green;
    f.blueMask = blue;
    return f;
}

BmpFormat Plain(int bits) {
    BmpFormat f;
    f.bitsPerPixel = bits;
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    EveryFormat, BmpRoundTrip,
    testing::Values(FormatCase{"Bits1", Paletted(1, {0x000000, 0xFFFFFF}), 13},
                    FormatCase{"Bits1OneColour", Paletted(1, {0x336699}), 9},
                    FormatCase{"Bits4", Paletted(4, MixedPalette(16)), 7},
                    FormatCase{"Bits4Short", Paletted(4, GreyPalette(5)), 5},
                    FormatCase{"Bits8", Paletted(8, MixedPalette(256)), 5},
                    FormatCase{"Bits8Grey", Paletted(8, GreyPalette(256)), 3},
                    FormatCase{"Bits16Rgb555", Plain(16), 3},
                    FormatCase{"Bits16Rgb565", Masked(16, 0xF800, 0x07E0, 0x001F), 5},
                    FormatCase{"Bits16Rgb444", Masked(16, 0x0F00, 0x00F0, 0x000F), 1},
                    FormatCase{"Bits24", Plain(24), 5}, FormatCase{"Bits32", Plain(32), 3},
                    FormatCase{"Bits32Bgr", Masked(32, 0x0000FF, 0x00FF00, 0xFF0000), 3},
                    FormatCase{"Bits32Rgb101010", Masked(32, 0x3FF00000, 0x000FFC00, 0x3FF), 4}),
    [](const testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

TEST(BmpCodec, PalettedWriteMapsToExactThenNearestEntry) {
    Bitmap24 bitmap(4, 1);
    const uint8_t pixels[] = {0x10, 0x20, 0x30,  // exact: entry 1 (entry 3 is the same colour)
                              0x00, 0x00, 0x00,  // exact: entry 0
                              0xF0, 0xF0, 0xF0,  // nearest: entry 2 (white)
                              0x11, 0x22, 0x2F};
    std::memcpy(bitmap.Data(), pixels, sizeof pixels);
    bitmap.SetFormat(Paletted(4, {0x000000, 0x302010, 0xFFFFFF, 0x302010}));
    const std::vector<uint8_t> bmp = EncodeBmp(bitmap);
    const size_t pixelOffset = Get32(bmp, 10);
    EXPECT_EQ(pixelOffset, 14u + 40 + 4 * 4);
    EXPECT_EQ(bmp[pixelOffset], 0x10);
    EXPECT_EQ(bmp[pixelOffset + 1], 0x21);
}

TEST(BmpCodec, TopDownFileReadsLikeBottomUp) {
    const Bitmap24 picture = Gradient(5, 4);
    std::vector<uint8_t> bmp = EncodeBmp(picture);
    const size_t stride = 16;
    std::vector<uint8_t> flipped(bmp.begin(), bmp.begin() + 54);
    for (int row = 3; row >= 0; --row) {
        flipped.insert(flipped.end(), bmp.begin() + 54 + row * stride,
                       bmp.begin() + 54 + (row + 1) * stride);
    }
    Put32(flipped, 22, static_cast<uint32_t>(-4));
    EXPECT_TRUE(DecodeBmp(flipped).SamePixels(picture));
}

TEST(BmpCodec, MaskedChannelsExpandToFullRange) {
    // One 16-bit 5-6-5 pixel per row: full, zero, and the value one step above zero.
    Bitmap24 probe(1, 1);
    probe.SetFormat(Masked(16, 0xF800, 0x07E0, 0x001F));
    std::vector<uint8_t> bmp = EncodeBmp(probe);
    const size_t at = Get32(bmp, 10);
    bmp[at] = 0x01;      // blue 1 of 31
    bmp[at + 1] = 0xF8;  // red 31 of 31, green 0
    const Bitmap24 decoded = DecodeBmp(bmp);
    EXPECT_EQ(decoded.Row(0)[0], 8);  // round(1 * 255 / 31)
    EXPECT_EQ(decoded.Row(0)[1], 0);
    EXPECT_EQ(decoded.Row(0)[2], 255);
}

}  // namespace
}  // namespace kw
