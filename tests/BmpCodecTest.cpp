/*
 * Tests the BMP codec: the fixed 24-bit layout of a card picture, and a round trip for each
 * BmpFormat depth, palette and mask set. It also covers nearest-entry palette mapping, top-down
 * files, mask widening, and files from ImageMagick checked against its PPM readings. The rest
 * covers refusal of every truncation and of each kind of header damage with its own message,
 * formats that cannot be written, and whole-file replacement on save. Get32, Put32 and Put16 read
 * and patch little-endian header fields, and the pictures use the blue, green, red byte order of
 * Bitmap24.
 */
#include "codecs/BmpCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/Error.h"
#include "base/FileIo.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

// The top byte is widened to uint32_t before its shift by 24 so the result cannot overflow int.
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
    // Channels come from different multipliers of x and y, so neighbouring pixels and the three
    // channels all differ.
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

// Spreads count greys evenly from 0 to 255 as 0xRRGGBB; five entries give 0, 63, 127, 191 and 255.
// It needs at least two entries, since it divides by count - 1.
std::vector<uint32_t> GreyPalette(int count) {
    std::vector<uint32_t> palette;
    for (int i = 0; i < count; ++i) {
        const uint32_t v = static_cast<uint32_t>(i * 255 / (count - 1));
        palette.push_back(v << 16 | v << 8 | v);
    }
    return palette;
}

// Scatters each index with a multiplication and keeps the low 24 bits, giving unordered colours.
std::vector<uint32_t> MixedPalette(int count) {
    std::vector<uint32_t> palette;
    for (int i = 0; i < count; ++i) {
        palette.push_back(static_cast<uint32_t>(i * 0x9E3779u) & 0xFFFFFF);
    }
    return palette;
}

TEST(BmpCodec, CardPictureHasTheFixedLayout) {
    // A 126-pixel row is 378 bytes, padded to 380; 380 × 168 = 63840 pixel bytes plus the 54-byte
    // headers gives 63894.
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
    // A decoded plain 24-bit file carries the default format.
    EXPECT_EQ(back.Format(), BmpFormat{});
}

struct FormatCase {
    const char* name;
    BmpFormat format;
    int width;
    bool lossless = false;  // every 24-bit colour survives the first write
};

// Test logs name the case instead of dumping its bytes.
void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.name;
}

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
    if (c.lossless) {
        EXPECT_TRUE(first.SamePixels(source));
    }
    const std::vector<uint8_t> again = EncodeBmp(first);
    const Bitmap24 second = DecodeBmp(again);
    EXPECT_TRUE(second.SamePixels(first));
    EXPECT_EQ(second.Format(), c.format);
    // Encoding the re-read picture must reproduce the file byte for byte.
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

// The widths exercise packing and padding. 13 pixels at 1 bit fill two bytes and leave some bits
// unused, 7 pixels at 4 bits end mid-byte, and 1- and 3-pixel rows need padding to four bytes.
// 'Short' palettes hold fewer entries than the depth addresses.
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
                    FormatCase{"Bits24", Plain(24), 5, true},
                    FormatCase{"Bits32", Plain(32), 3, true},
                    FormatCase{"Bits32Bgr", Masked(32, 0x0000FF, 0x00FF00, 0xFF0000), 3, true},
                    FormatCase{"Bits32Rgb101010", Masked(32, 0x3FF00000, 0x000FFC00, 0x3FF), 4,
                               true}),
    [](const testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

TEST(BmpCodec, PalettedWriteMapsToExactThenNearestEntry) {
    Bitmap24 bitmap(4, 1);
    // Bitmap bytes run blue, green, red, so the first pixel is colour 0x302010, and the last one
    // is nearest to that same entry 1.
    const uint8_t pixels[] = {0x10, 0x20, 0x30,  // exact: entry 1 (entry 3 is the same colour)
                              0x00, 0x00, 0x00,  // exact: entry 0
                              0xF0, 0xF0, 0xF0,  // nearest: entry 2 (white)
                              0x11, 0x22, 0x2F};
    std::memcpy(bitmap.Data(), pixels, sizeof pixels);
    bitmap.SetFormat(Paletted(4, {0x000000, 0x302010, 0xFFFFFF, 0x302010}));
    const std::vector<uint8_t> bmp = EncodeBmp(bitmap);
    const size_t pixelOffset = Get32(bmp, 10);
    // 14-byte file header, 40-byte info header, then four 4-byte palette entries.
    EXPECT_EQ(pixelOffset, 14u + 40 + 4 * 4);
    // At 4 bits the first pixel takes the high nibble: 0x10 holds entries 1 and 0, 0x21 holds
    // entries 2 and 1.
    EXPECT_EQ(bmp[pixelOffset], 0x10);
    EXPECT_EQ(bmp[pixelOffset + 1], 0x21);
}

// More distinct colours than the writer remembers answers for: each must still get the colour
// of its nearest palette entry.
TEST(BmpCodec, ManyColoursEachMapToTheirNearestEntry) {
    const std::vector<uint32_t> palette = MixedPalette(256);
    // 128 × 128 pixels with mostly distinct colours.
    Bitmap24 bitmap(128, 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            uint8_t* p = bitmap.Row(y) + x * 3;
            p[0] = static_cast<uint8_t>(x * 2);
            p[1] = static_cast<uint8_t>(y * 2);
            p[2] = static_cast<uint8_t>(x ^ y);
        }
    }
    bitmap.SetFormat(Paletted(8, palette));
    const Bitmap24 written = DecodeBmp(EncodeBmp(bitmap));
    for (size_t i = 0; i < bitmap.ByteSize(); i += 3) {
        const uint8_t* p = bitmap.Data() + i;
        int best = 0;
        int bestDistance = 1 << 30;
        // Brute-force nearest entry by squared distance; the strict < keeps the lower index on
        // ties. The test compares colours, not indices.
        for (int e = 0; e < 256; ++e) {
            const int db = p[0] - static_cast<int>(palette[e] & 0xFF);
            const int dg = p[1] - static_cast<int>(palette[e] >> 8 & 0xFF);
            const int dr = p[2] - static_cast<int>(palette[e] >> 16);
            if (db * db + dg * dg + dr * dr < bestDistance) {
                best = e;
                bestDistance = db * db + dg * dg + dr * dr;
            }
        }
        const uint32_t got = static_cast<uint32_t>(written.Data()[i + 2]) << 16 |
                             static_cast<uint32_t>(written.Data()[i + 1]) << 8 | written.Data()[i];
        ASSERT_EQ(got, palette[best]) << "pixel " << i / 3;
    }
}

TEST(BmpCodec, TopDownFileReadsLikeBottomUp) {
    const Bitmap24 picture = Gradient(5, 4);
    std::vector<uint8_t> bmp = EncodeBmp(picture);
    // Five pixels take 15 bytes, padded to 16.
    const size_t stride = 16;
    std::vector<uint8_t> flipped(bmp.begin(), bmp.begin() + 54);
    // Rows are copied in reverse order, and a height of -4 declares the file top-down.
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
    // The little-endian value 0xF801 holds red 31 in bits 11–15, green 0 and blue 1.
    bmp[at + 1] = 0xF8;  // red 31 of 31, green 0
    const Bitmap24 decoded = DecodeBmp(bmp);
    EXPECT_EQ(decoded.Row(0)[0], 8);  // round(1 * 255 / 31)
    EXPECT_EQ(decoded.Row(0)[1], 0);
    EXPECT_EQ(decoded.Row(0)[2], 255);
}

// Files written by ImageMagick, each with ImageMagick's own reading of it as a PPM beside it.
struct Fixture {
    const char* name;
    int bitsPerPixel;
    bool bitfields;
    // ImageMagick widens a 5- or 6-bit channel by repeating its top bits; we round v * 255 / max,
    // which can differ by one.
    int tolerance = 0;
};

// A size mismatch returns 256, above any possible byte difference.
int MaxDifference(const Bitmap24& a, const Bitmap24& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) {
        return 256;
    }
    int most = 0;
    for (size_t i = 0; i < a.ByteSize(); ++i) {
        most = std::max(most, std::abs(a.Data()[i] - b.Data()[i]));
    }
    return most;
}

// Reads the P6 header fields with a stream and takes the pixels as the last width × height × 3
// bytes. It then swaps the PPM's red-green-blue order into blue, green, red.
Bitmap24 ReadPpm(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path, 1 << 20);
    std::istringstream header(std::string(bytes.begin(), bytes.end()));
    std::string magic;
    int width = 0;
    int height = 0;
    int maxValue = 0;
    header >> magic >> width >> height >> maxValue;
    EXPECT_EQ(magic, "P6");
    const size_t start = bytes.size() - static_cast<size_t>(width * height * 3);
    Bitmap24 bitmap(width, height);
    for (size_t i = 0; i < bitmap.ByteSize(); i += 3) {
        bitmap.Data()[i] = bytes[start + i + 2];
        bitmap.Data()[i + 1] = bytes[start + i + 1];
        bitmap.Data()[i + 2] = bytes[start + i];
    }
    return bitmap;
}

TEST(BmpCodec, ReadsAnotherWritersFilesAsThatWriterDoesAndWritesThemBack) {
    const Fixture fixtures[] = {
        {"pal1", 1, false},   {"pal4", 4, false},      {"pal8", 8, false},
        {"core8", 8, false},  {"rgb555", 16, true, 1}, {"rgb565", 16, true, 1},
        {"rgb24", 24, false}, {"core24", 24, false},   {"v5rgb24", 24, false},
        {"argb32", 32, true},
    };
    // Each fixture must match ImageMagick's reading within its tolerance, report its depth and
    // mask use, and survive a write and re-read unchanged.
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.name);
        const std::filesystem::path dir = test::DataDir() / "bmp";
        const Bitmap24 bitmap = ReadBmpFile(dir / (std::string(f.name) + ".bmp"));
        EXPECT_LE(MaxDifference(bitmap, ReadPpm(dir / (std::string(f.name) + ".ppm"))),
                  f.tolerance);
        EXPECT_EQ(bitmap.Format().bitsPerPixel, f.bitsPerPixel);
        EXPECT_EQ(bitmap.Format().bitfields, f.bitfields);

        const Bitmap24 back = DecodeBmp(EncodeBmp(bitmap));
        EXPECT_TRUE(back.SamePixels(bitmap));
        EXPECT_EQ(back.Format(), bitmap.Format());
    }
}

// Every prefix shorter than the whole file, including the empty one, must throw.
TEST(BmpCodec, EveryTruncationIsRefused) {
    for (const char* name : {"pal4", "core8", "rgb565", "v5rgb24"}) {
        const std::vector<uint8_t> bytes =
            ReadFileBytes(test::DataDir() / "bmp" / (std::string(name) + ".bmp"), 1 << 20);
        for (size_t size = 0; size < bytes.size(); ++size) {
            EXPECT_THROW(DecodeBmp(std::span(bytes).first(size)), Error) << name << " " << size;
        }
    }
}

void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

struct BrokenCase {
    const char* name;
    BmpFormat format;  // of the valid 5 x 4 file that is then damaged
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* message;  // part of the expected error
};

// Offsets: 10 pixel offset, 14 header size, 18 width, 22 height, 26 planes, 28 bits per pixel,
// 30 compression, 46 colours used, 54 the first mask or palette entry.
TEST(BmpCodec, RefusesDamagedFilesWithTheirOwnMessage) {
    const BmpFormat rgb = Plain(24);
    const BmpFormat pal = Paletted(8, GreyPalette(4));
    const BmpFormat masked = Masked(16, 0xF800, 0x07E0, 0x001F);
    // Masks follow the info header: red at 54, green at 58 and blue at 62. 0xF001 has a gap,
    // 0x1F800 passes 16 bits, and 0xFFE0 overlaps green. The palette case claims 256 colours with
    // room for only 25. The index case writes 9 into a 4-colour palette.
    const BrokenCase cases[] = {
        {"Empty", rgb, [](auto& b) { b.clear(); }, "нет подписи"},
        {"NotBm", rgb, [](auto& b) { b[1] = 'A'; }, "нет подписи"},
        {"FileHeaderOnly", rgb, [](auto& b) { b.resize(14); }, "заголовок обрезан"},
        {"InfoHeaderCut", rgb, [](auto& b) { b.resize(40); }, "заголовок обрезан"},
        {"HeaderSize64", rgb, [](auto& b) { Put32(b, 14, 64); }, "заголовок размером 64 байт"},
        {"Planes", rgb, [](auto& b) { Put16(b, 26, 2); }, "плоскостей 2 вместо 1"},
        {"Bits2", rgb, [](auto& b) { Put16(b, 28, 2); }, "2 бит на точку"},
        {"Rle8", pal, [](auto& b) { Put32(b, 30, 1); }, "сжатие RLE"},
        {"Jpeg", rgb, [](auto& b) { Put32(b, 30, 4); }, "сжатие с кодом 4"},
        {"MasksAt8Bits", pal, [](auto& b) { Put32(b, 30, 3); }, "маски цветов при 8"},
        {"ZeroWidth", rgb, [](auto& b) { Put32(b, 18, 0); }, "ширина 0"},
        {"NegativeWidth", rgb, [](auto& b) { Put32(b, 18, static_cast<uint32_t>(-5)); },
         "ширина -5"},
        {"ZeroHeight", rgb, [](auto& b) { Put32(b, 22, 0); }, "высота 0"},
        {"MostNegativeHeight", rgb, [](auto& b) { Put32(b, 22, 0x80000000); }, "слишком велико"},
        {"HugeWidth", rgb, [](auto& b) { Put32(b, 18, 0x7FFFFFFF); }, "слишком велико"},
        // Within the pixel limit but far beyond the bytes present: refused before allocating.
        {"ClaimsLargePicture", rgb,
         [](auto& b) {
             Put32(b, 18, 10000);
             Put32(b, 22, 10000);
         },
         "точки рисунка обрезаны"},
        {"PixelsCut", rgb, [](auto& b) { b.pop_back(); }, "точки рисунка обрезаны"},
        {"OffsetInHeader", rgb, [](auto& b) { Put32(b, 10, 20); }, "внутри заголовка"},
        {"OffsetPastEnd", rgb, [](auto& b) { Put32(b, 10, 1000); }, "за концом файла"},
        {"OffsetHuge", rgb, [](auto& b) { Put32(b, 10, 0xFFFFFFF0); }, "за концом файла"},
        {"PaletteCut", pal,
         [](auto& b) {
             Put32(b, 46, 256);
             b.resize(54 + 100);
         },
         "палитра выходит за конец файла"},
        {"IndexOutsidePalette", pal, [](auto& b) { b[Get32(b, 10) + 2] = 9; },
         "номер цвета 9 вне палитры из 4 цветов"},
        {"MasksCut", masked, [](auto& b) { b.resize(60); }, "маски цветов обрезаны"},
        {"MaskZero", masked, [](auto& b) { Put32(b, 58, 0); }, "пустая маска"},
        {"MaskGap", masked, [](auto& b) { Put32(b, 54, 0xF001); }, "маска цвета с разрывом"},
        {"MaskWide", masked, [](auto& b) { Put32(b, 54, 0x1F800); }, "маска цвета шире точки"},
        {"MasksOverlap", masked, [](auto& b) { Put32(b, 54, 0xFFE0); }, "перекрываются"},
    };
    for (const BrokenCase& c : cases) {
        Bitmap24 bitmap = Gradient(5, 4);
        bitmap.SetFormat(c.format);
        std::vector<uint8_t> bytes = EncodeBmp(bitmap);
        c.damage(bytes);
        // ErrorOf runs the call and returns the thrown error's message.
        const std::string message = test::ErrorOf([&] { DecodeBmp(bytes); });
        EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
    }
}

TEST(BmpCodec, RefusesRleFromAnotherWriter) {
    EXPECT_NE(test::ErrorOf([] {
                  // The RLE fixture must be refused with the unsupported-compression message, not
                  // misread.
                  ReadBmpFile(test::DataDir() / "bmp" / "rle8.bmp");
              }).find("не поддерживается: сжатие RLE"),
              std::string::npos);
}

TEST(BmpCodec, RefusesToWriteWhatIsNoBmp) {
    // Each format is unwritable for the reason beside it; the last case has width 0.
    const std::pair<BmpFormat, int> cases[] = {
        {Paletted(8, {}), 2},                     // palette format without a palette
        {Paletted(1, GreyPalette(3)), 2},         // more colours than the bits address
        {Plain(2), 2},                            // no such depth
        {Masked(16, 0xF800, 0x0FE0, 0x001F), 2},  // overlapping masks
        {Masked(24, 0xFF0000, 0xFF00, 0xFF), 2},  // masks only go with 16 and 32 bits
        {Plain(24), 0},                           // nothing to write
    };
    for (const auto& [format, width] : cases) {
        Bitmap24 bitmap(width, 2);
        bitmap.SetFormat(format);
        EXPECT_THROW(EncodeBmp(bitmap), Error) << format.bitsPerPixel;
    }
}

TEST(BmpCodec, FilesAreReplacedWholeAndErrorsNameTheFile) {
    const test::TempDir dir;
    Bitmap24 picture = Gradient(9, 3);
    picture.SetFormat(Masked(16, 0xF800, 0x07E0, 0x001F));
    WriteBmpFile(dir / "a.bmp", picture);
    // The second, smaller write must replace the first whole. The directory then holds only one
    // file, so no temporary file remains.
    WriteBmpFile(dir / "a.bmp", Gradient(2, 2));
    EXPECT_TRUE(ReadBmpFile(dir / "a.bmp").SamePixels(Gradient(2, 2)));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    // Four bytes carry the signature and stop short of the headers. The error must also name the
    // file.
    WriteFileAtomically(dir / "bad.bmp", std::vector<uint8_t>{'B', 'M', 1, 2});
    const std::string message = test::ErrorOf([&] { ReadBmpFile(dir / "bad.bmp"); });
    EXPECT_NE(message.find("заголовок обрезан"), std::string::npos) << message;
    EXPECT_NE(message.find("bad.bmp"), std::string::npos) << message;
    EXPECT_THROW(ReadBmpFile(dir / "missing.bmp"), Error);
}

}  // namespace
}  // namespace kw
