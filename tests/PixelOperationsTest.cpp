/*
 * Checks the card and tone pixel operations and the bitmap record format against figures worked
 * out by hand. Solid and Noise build the inputs. Pixels are stored blue, green, red, so byte 3x+2
 * is the red channel of column x. The record tests write length-prefixed BMP images into a byte
 * stream. They read them back with ByteReader, and a damaged record must throw and leave the
 * target bitmap as it was.
 */
#include "card/PixelOperations.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "base/Error.h"
#include "codecs/BitmapRecord.h"

namespace kw {
namespace {

// Fill takes its channels in stored order: blue, green, then red.
Bitmap24 Solid(int w, int h, uint8_t b, uint8_t g, uint8_t r) {
    Bitmap24 bmp(w, h);
    bmp.Fill(b, g, r);
    return bmp;
}

// A fixed seed gives the same bytes on every run; each byte is the low 8 bits of one mt19937
// output.
Bitmap24 Noise(int w, int h, unsigned seed) {
    Bitmap24 bmp(w, h);
    std::mt19937 rng(seed);
    for (size_t i = 0; i < bmp.ByteSize(); ++i) {
        bmp.Data()[i] = static_cast<uint8_t>(rng());
    }
    return bmp;
}

TEST(LayerOperations, GrayscaleRowWeightsAndHalvesToEven) {
    struct Case {
        uint8_t b, g, r, grey;
    };
    // Red gives 76.5, green 140.25, blue 38.25.
    for (const Case c : {Case{0, 0, 255, 76}, Case{0, 255, 0, 140}, Case{255, 0, 0, 38},
                         Case{255, 255, 255, 255}, Case{10, 0, 0, 2}}) {
        uint8_t px[3] = {c.b, c.g, c.r};
        GrayscaleRow(px, 1);
        EXPECT_EQ(px[0], c.grey);
        EXPECT_EQ(px[1], c.grey);
        EXPECT_EQ(px[2], c.grey);
    }
}

// Every colour in rows long enough for the sixteen-pixel steps, against the rounding of the
// weighted sum over 100 reckoned here, with a remainder of pixels after the last step.
TEST(LayerOperations, GrayscaleRowGreysEveryColourLikeTheSum) {
    // 4096 pixels fill 256 sixteen-pixel steps, and the extra 7 are the remainder.
    constexpr int kRow = 4096 + 7;
    std::vector<uint8_t> row(3 * kRow);
    // 4096 passes of 4096 colours cover all 2^24; the mask wraps the last row's 7 extra pixels
    // back to colour 0.
    for (int first = 0; first < (1 << 24); first += 4096) {
        for (int i = 0; i < kRow; ++i) {
            // The colour's low byte goes to blue, the middle byte to green and the high byte to
            // red.
            const int colour = (first + i) & 0xFFFFFF;
            row[3 * i] = static_cast<uint8_t>(colour);
            row[3 * i + 1] = static_cast<uint8_t>(colour >> 8);
            row[3 * i + 2] = static_cast<uint8_t>(colour >> 16);
        }
        std::vector<uint8_t> greyed = row;
        GrayscaleRow(greyed.data(), kRow);
        for (size_t i = 0; i < greyed.size(); ++i) {
            // p is the first byte of the pixel holding byte i, so all three channels are checked
            // against the same grey.
            const size_t p = i - i % 3;
            const int sum = 15 * row[p] + 55 * row[p + 1] + 30 * row[p + 2];
            const int q = sum / 100;
            const int rest = sum % 100;
            // Halves go to even: a sum of 150 gives 2 (q = 1 is odd), and 250 gives 2 (q = 2 is
            // even).
            const int expected = rest > 50 || (rest == 50 && q % 2 == 1) ? q + 1 : q;
            // ASSERT stops at the first wrong byte rather than reporting millions.
            ASSERT_EQ(greyed[i], expected) << "colour at " << first + static_cast<int>(i / 3);
        }
    }
}

TEST(LayerOperations, GrayscaleMarginLeavesTheInteriorAlone) {
    Bitmap24 card = Solid(126, 168, 0, 0, 255);
    GrayscaleMargin(card, 9);
    for (int y = 0; y < 168; ++y) {
        for (int x = 0; x < 126; ++x) {
            // With a 9-pixel margin on a 126x168 card, the interior runs from column 9 to 116 and
            // row 9 to 158; pure red turns grey 76 outside it.
            const bool inside = x >= 9 && x <= 116 && y >= 9 && y <= 158;
            EXPECT_EQ(card.Row(y)[3 * x + 2], inside ? 255 : 76) << x << "," << y;
        }
    }
}

TEST(LayerOperations, BlendsRoundToNearest) {
    struct Case {
        uint8_t target, source, mask, expected;
    };
    // The figures fit (target x (255 - mask) + source x mask) / 255: (100 x 127 + 255 x 128) / 255
    // = 177.8 gives 178, and (200 x 115 + 45 x 140) / 255 = 114.9 gives 115.
    for (const Case c :
         {Case{77, 200, 0, 77}, Case{77, 200, 255, 200}, Case{0, 255, 128, 128},
          Case{200, 45, 140, 115}, Case{100, 0, 128, 50}, Case{100, 255, 128, 178}}) {
        Bitmap24 target = Solid(3, 2, c.target, c.target, c.target);
        const Bitmap24 source = Solid(1, 1, c.source, c.source, c.source);
        // The 1x1 source lands at column 2, row 1, as the checks below read it.
        BlendWithMask(target, source, Solid(1, 1, c.mask, c.mask, c.mask), 1, 2);
        EXPECT_EQ(target.Row(1)[6], c.expected);
        EXPECT_EQ(target.Row(0)[6], c.target);  // only the placed pixel changes
        EXPECT_EQ(target.Row(1)[3], c.target);

        Bitmap24 constant = Solid(3, 2, c.target, c.target, c.target);
        // A constant mask of the same value must give exactly the per-pixel mask result.
        BlendConstant(constant, source, c.mask, 1, 2);
        EXPECT_TRUE(constant.SamePixels(target));
    }
}

TEST(LayerOperations, BlendFrameRingTouchesOnlyTheRing) {
    Bitmap24 target = Solid(12, 12, 10, 10, 10);
    const Bitmap24 frame = Solid(8, 6, 255, 255, 255);
    // The 8x6 frame covers columns 2 to 9 and rows 3 to 8, and only its one-pixel border is
    // blended.
    BlendFrameRing(target, frame, 2, 0.5, 1, 3);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const bool inFrame = x >= 2 && x <= 9 && y >= 3 && y <= 8;
            const bool ring = inFrame && (x == 2 || x == 9 || y == 3 || y == 8);
            EXPECT_EQ(target.Row(y)[3 * x], ring ? 132 : 10) << x << "," << y;  // 132.5 to even
        }
    }
    Bitmap24 opaque = Solid(4, 4, 10, 10, 10);
    // The checked pixel, at column 1, row 1, sits one pixel in from the corner of the 4x4 frame.
    BlendFrameRing(opaque, Solid(4, 4, 201, 201, 201), 0, 0.8, 2, 0);
    EXPECT_EQ(opaque.Row(1)[3], 163);  // 0.2 x 10 + 0.8 x 201 = 162.8
}

TEST(LayerOperations, DrawRectOutlineDrawsOnlyTheOutline) {
    Bitmap24 bmp(6, 5);
    // The checks fit an outline over columns 1 to 4 and rows 1 to 3: 4 + 4 + 2 = 10 pixels, with
    // column 2 of row 2 inside it.
    DrawRectOutline(bmp, 0x00FF00, 1, 4, 3, 1);
    int lit = 0;
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 6; ++x) {
            lit += bmp.Row(y)[3 * x + 1] == 255 ? 1 : 0;
            // The colour puts 255 only in green, so red must stay 0 everywhere.
            EXPECT_EQ(bmp.Row(y)[3 * x + 2], 0);
        }
    }
    EXPECT_EQ(lit, 10);
    EXPECT_EQ(bmp.Row(2)[3 * 2 + 1], 0);
    EXPECT_EQ(bmp.Row(3)[3 * 4 + 1], 255);
}

TEST(ToneOperations, InvertTwiceRestoresEveryByte) {
    const Bitmap24 original = Noise(7, 3, 1);
    Bitmap24 bmp = original;
    InvertBitmap(bmp);
    // Each byte becomes 255 minus itself, so a second inversion restores every byte.
    EXPECT_EQ(bmp.Row(2)[3 * 6 + 2], 255 - original.Row(2)[3 * 6 + 2]);
    InvertBitmap(bmp);
    EXPECT_TRUE(bmp.SamePixels(original));
}

TEST(ToneOperations, BrightnessAndContrastFigures) {
    struct Case {
        bool contrast;
        int value;
        uint8_t in, out;
    };
    // The brightness figures fit adding value x 1.28 and clamping: 10 + 32 = 42, and 10 - 1.28
    // rounds to 9. The contrast figures pivot on 80: -100 flattens 250 to 80, and at 100, 79 and
    // 81 move apart to 70 and 90.
    for (const Case c : {Case{false, 100, 200, 255}, Case{false, -100, 100, 0},
                         Case{false, 25, 10, 42}, Case{false, -1, 10, 9}, Case{true, 0, 37, 37},
                         Case{true, -100, 250, 80}, Case{true, -50, 0, 40}, Case{true, 100, 81, 90},
                         Case{true, 100, 79, 70}, Case{true, 50, 100, 129}}) {
        Bitmap24 bmp = Solid(2, 1, c.in, c.in, c.in);
        if (c.contrast) {
            AdjustContrast(bmp, c.value);
        } else {
            AdjustBrightness(bmp, c.value);
        }
        // Byte 5 is the red channel of the second pixel, so the operation must reach beyond the
        // first pixel.
        EXPECT_EQ(bmp.Row(0)[5], c.out)
            << (c.contrast ? "contrast " : "brightness ") << c.value << " on " << int(c.in);
    }
}

TEST(ToneOperations, GrayscaleBitmapGreysEveryPixel) {
    Bitmap24 bmp = Noise(5, 4, 2);
    GrayscaleBitmap(bmp);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            // After greying, the blue and red bytes of each pixel agree.
            EXPECT_EQ(bmp.Row(y)[3 * x], bmp.Row(y)[3 * x + 2]);
        }
    }
}

TEST(BitmapRecords, CardRoundTripsWithItsLengthPrefix) {
    const Bitmap24 card = Noise(126, 168, 3);
    // The leading 0xAA byte shows that the writer appends, and U8 skips it before reading.
    std::vector<uint8_t> stream = {0xAA};
    WriteBitmapRecord(stream, card);
    WriteBitmapRecord(stream, Solid(1, 1, 1, 2, 3));
    ASSERT_GE(stream.size(), 5u);
    // The little-endian length is the BMP size: a 54-byte header plus 168 rows of 378 bytes, each
    // padded to 380 (54 + 63840 = 63894).
    EXPECT_EQ(stream[1] | stream[2] << 8 | stream[3] << 16 | stream[4] << 24, 63894);

    ByteReader reader(stream, "truncated");
    reader.U8();
    Bitmap24 back;
    ReadBitmapRecord(reader, back);
    EXPECT_TRUE(back.SamePixels(card));
    ReadBitmapRecord(reader, back);
    EXPECT_EQ(back.Width(), 1);
    // Both records must be read in full, with no bytes left over.
    EXPECT_TRUE(reader.AtEnd());
}

TEST(BitmapRecords, DamagedRecordsFailAndLeaveTheBitmapAlone) {
    std::vector<uint8_t> good;
    WriteBitmapRecord(good, Solid(4, 4, 9, 9, 9));
    const Bitmap24 before = Solid(2, 2, 5, 5, 5);
    std::vector<std::vector<uint8_t>> damaged = {
        {good.begin(), good.end() - 1},            // ends inside the image
        {0x01, 0x00},                              // ends inside the length
        {0xFF, 0xFF, 0xFF, 0xFF},                  // negative length
        {0x04, 0x00, 0x00, 0x00, 'B', 'M', 0, 0},  // not a BMP image
    };
    for (const auto& bytes : damaged) {
        ByteReader reader(bytes, "truncated");
        Bitmap24 bmp = before;
        EXPECT_THROW(ReadBitmapRecord(reader, bmp), Error);
        // A failed read must not change the destination bitmap, not even partly.
        EXPECT_TRUE(bmp.SamePixels(before));
    }
}

}  // namespace
}  // namespace kw
