// The readers of PNG, WebP, GIF and TIFF against files the format libraries write, the Exif
// orientation of JPEG pictures, PNG writing, and damaged files of every new kind.

#include <gtest/gtest.h>
#include <tiffio.h>
#include <zlib.h>

#include <array>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/FileIo.h"
#include "codecs/BmpCodec.h"
#include "codecs/DecodedPicture.h"
#include "codecs/ExifOrientation.h"
#include "codecs/JpegEncoder.h"
#include "codecs/PictureFile.h"
#include "codecs/PictureReader.h"
#include "codecs/PngFileWriter.h"
#include "gallery/GalleryCommands.h"
#include "tests/CliRunner.h"
#include "tests/JpegTestSupport.h"
#include "tests/PictureFormatWriters.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

using test::PngLayout;
using test::Rgba;
using test::RgbaPicture;

// A colour of a file and what it must read as: laid over white, (c * a + 255 * (255 - a)) / 255
// rounded to the nearest.
struct Swatch {
    // The pixel as the file stores it, alpha included.
    Rgba file;
    std::array<uint8_t, 3> shown;  // red, green, blue
};

// An opaque colour reads back unchanged, so shown repeats its channels.
Swatch Opaque(uint8_t r, uint8_t g, uint8_t b) {
    return {{r, g, b, 255}, {r, g, b}};
}

Swatch Grey(uint8_t v) {
    return Opaque(v, v, v);
}

// Six opaque colours, few enough for an 8-bit palette, used where a format must keep every colour
// exactly.
const std::vector<Swatch> kColours = {Opaque(0, 0, 0),       Opaque(255, 255, 255),
                                      Opaque(200, 30, 90),   Opaque(17, 250, 3),
                                      Opaque(128, 128, 129), Opaque(1, 2, 254)};
// Seven colours fit a palette of depth 4. Two entries have alpha 0 with different colours, and
// both must show white. The worked values follow the Swatch rule: green of {254, 0, 3, 200} is 255
// * 55 / 255 = 55, and blue is (600 + 14025) / 255 = 57.35, which rounds to 57.
const std::vector<Swatch> kTranslucent = {
    {{10, 20, 30, 255}, {10, 20, 30}},      {{0, 0, 0, 0}, {255, 255, 255}},
    {{90, 60, 30, 0}, {255, 255, 255}},     {{1, 1, 1, 128}, {128, 128, 128}},  // 127.502
    {{100, 100, 100, 77}, {208, 208, 208}},                                     // 208.196
    {{254, 0, 3, 200}, {254, 55, 57}},      {{0, 100, 200, 102}, {153, 193, 233}}};
// The channels are equal because the grey-alpha layout keeps only red and alpha.
const std::vector<Swatch> kGreyAlpha = {{{10, 10, 10, 255}, {10, 10, 10}},
                                        {{90, 90, 90, 0}, {255, 255, 255}},
                                        {{1, 1, 1, 128}, {128, 128, 128}},
                                        {{100, 100, 100, 77}, {208, 208, 208}}};
// Each list holds only levels its depth stores exactly: multiples of 255 at depth 1, of 85 at
// depth 2 and of 17 at depth 4 (119 = 7 * 17, 238 = 14 * 17). kGreys8 also serves 16 bits, where v
// * 257 reads back as v.
const std::vector<Swatch> kGreys1 = {Grey(0), Grey(255)};
const std::vector<Swatch> kGreys2 = {Grey(0), Grey(85), Grey(170), Grey(255)};
const std::vector<Swatch> kGreys4 = {Grey(0), Grey(17), Grey(119), Grey(238), Grey(255)};
const std::vector<Swatch> kGreys8 = {Grey(0), Grey(1), Grey(127), Grey(128), Grey(200), Grey(255)};
// Exactly one colour has alpha 0, so WriteGif makes it the transparent index, and it must show as
// white.
const std::vector<Swatch> kGifColours = {
    Opaque(0, 0, 0), Opaque(200, 30, 90), {{7, 7, 7, 0}, {255, 255, 255}}, Opaque(17, 250, 3)};

// The swatches in blocks of `block` pixels over an odd-sized picture.
template <typename Take>
auto Mosaic(const std::vector<Swatch>& swatches, int block, Take take) {
    // 41 x 23 is not a multiple of 8 either way, so partial bytes at low depths, a short last TIFF
    // strip and uneven interlace passes all occur.
    constexpr int kWidth = 41;
    constexpr int kHeight = 23;
    std::vector<decltype(take(swatches[0]))> pixels;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Block (bx, by) takes swatch (bx + 2 * by) mod n, so each row of blocks is shifted by
            // two. With block 1 and six swatches, pixel (3, 1) takes swatch 5.
            pixels.push_back(take(swatches[(x / block + 2 * (y / block)) % swatches.size()]));
        }
    }
    // The pixels come back with the size as a pair, since their element type depends on take.
    return std::pair(pixels, std::pair(kWidth, kHeight));
}

RgbaPicture FilePicture(const std::vector<Swatch>& swatches, int block) {
    auto [pixels, size] = Mosaic(swatches, block, [](const Swatch& s) { return s.file; });
    return {size.first, size.second, pixels};
}

// Builds the expected picture from the shown colours, reversed into the blue, green, red order
// written into each Bitmap24 row.
Bitmap24 ShownPicture(const std::vector<Swatch>& swatches, int block) {
    auto [pixels, size] = Mosaic(swatches, block, [](const Swatch& s) { return s.shown; });
    Bitmap24 picture(size.first, size.second);
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const auto& rgb = pixels[size_t(y) * picture.Width() + x];
            const uint8_t bgr[3] = {rgb[2], rgb[1], rgb[0]};
            std::copy(bgr, bgr + 3, picture.Row(y) + 3 * x);
        }
    }
    return picture;
}

using FileWriter = std::function<void(const std::filesystem::path&, const RgbaPicture&)>;

// Captures its arguments by value, so the writer can still run after this returns.
FileWriter Png(PngLayout layout, int depth, bool interlaced = false) {
    return [=](const auto& path, const auto& picture) {
        test::WritePng(path, picture, layout, depth, interlaced);
    };
}

FileWriter Tiff(bool grey, int compression) {
    return [=](const auto& path, const auto& picture) {
        test::WriteTiff(path, picture, grey, compression);
    };
}

struct FormatCase {
    const char* name;
    // A reference; the cases name only the global lists, which outlive them.
    const std::vector<Swatch>& swatches;
    FileWriter write;
    double tolerance = 0;  // the mean difference per sample a lossy format may have
    // Pixels per side of each swatch block; the lossy cases use 16, which gives flat areas of 16 x
    // 16.
    int block = 1;
};

// Uses the row interface at five rows a call instead of the whole-picture path. For 23 rows the
// last call starts at row 20 with three rows left.
Bitmap24 ReadThroughRows(const std::filesystem::path& path) {
    const auto reader = OpenPictureReader(path);
    Bitmap24 picture(reader->Width(), reader->Height());
    for (int y = 0; y < picture.Height(); y += 5) {
        reader->ReadRows(5, picture.Row(y), picture.Stride());
    }
    return picture;
}

// Each case writes its file with the format library and a BMP of the expected colours. It then
// checks the file against the BMP, against reading by rows and against decoding from memory, and
// finally that every cut copy is refused.
TEST(PictureFormats, EachFormatReadsAsTheSamePictureInBmp) {
    const FileWriter webpLossless = [](const auto& p, const auto& pic) {
        test::WriteWebp(p, pic, true);
    };
    const FileWriter webpLossy = [](const auto& p, const auto& pic) {
        test::WriteWebp(p, pic, false);
    };
    std::vector<FormatCase> cases = {
        {"grey1.png", kGreys1, Png(PngLayout::Grey, 1)},
        {"grey2.png", kGreys2, Png(PngLayout::Grey, 2)},
        {"grey4.png", kGreys4, Png(PngLayout::Grey, 4)},
        {"grey8.png", kGreys8, Png(PngLayout::Grey, 8)},
        {"grey16.png", kGreys8, Png(PngLayout::Grey, 16)},
        {"grey-alpha8.png", kGreyAlpha, Png(PngLayout::GreyAlpha, 8)},
        {"palette.png", kColours, Png(PngLayout::Palette, 8)},
        {"palette4-trns.png", kTranslucent, Png(PngLayout::Palette, 4)},
        {"rgb8.png", kColours, Png(PngLayout::Rgb, 8)},
        {"rgb16.png", kColours, Png(PngLayout::Rgb, 16)},
        {"rgba8.png", kTranslucent, Png(PngLayout::Rgba, 8)},
        {"rgba16.png", kTranslucent, Png(PngLayout::Rgba, 16)},
        {"rgb8-interlaced.png", kColours, Png(PngLayout::Rgb, 8, true)},
        {"rgba8-interlaced.png", kTranslucent, Png(PngLayout::Rgba, 8, true)},
        {"grey2-interlaced.png", kGreys2, Png(PngLayout::Grey, 2, true)},
        {"lossless.webp", kColours, webpLossless},
        {"lossless-alpha.webp", kTranslucent, webpLossless},
        {"lossy.webp", kColours, webpLossy, 4.0, 16},
        {"transparent.gif", kGifColours,
         [](const auto& p, const auto& pic) { test::WriteGif(p, pic); }},
        {"interlaced.gif", kGifColours,
         [](const auto& p, const auto& pic) { test::WriteGif(p, pic, true); }},
        {"rgb-none.tif", kColours, Tiff(false, COMPRESSION_NONE)},
        {"rgb-lzw.tif", kColours, Tiff(false, COMPRESSION_LZW)},
        {"rgb-deflate.tif", kColours, Tiff(false, COMPRESSION_ADOBE_DEFLATE)},
        {"rgb-packbits.tif", kColours, Tiff(false, COMPRESSION_PACKBITS)},
        {"grey-none.tif", kGreys8, Tiff(true, COMPRESSION_NONE)},
        {"grey-lzw.tif", kGreys8, Tiff(true, COMPRESSION_LZW)},
        {"grey-deflate.tif", kGreys8, Tiff(true, COMPRESSION_ADOBE_DEFLATE)},
        {"grey-packbits.tif", kGreys8, Tiff(true, COMPRESSION_PACKBITS)},
    };
    // JPEG inside TIFF runs only when libtiff has the codec, and like lossy WebP it is compared
    // within a tolerance.
    if (test::TiffHasCodec(COMPRESSION_JPEG)) {
        cases.push_back({"rgb-jpeg.tif", kColours, Tiff(false, COMPRESSION_JPEG), 4.0, 16});
    }
    const test::TempDir dir;
    for (const FormatCase& c : cases) {
        const std::filesystem::path file = dir / c.name;
        c.write(file, FilePicture(c.swatches, c.block));
        // same.bmp is rewritten for every case because each case may use other swatches or block
        // sizes.
        WriteBmpFile(dir / "same.bmp", ShownPicture(c.swatches, c.block));
        const Bitmap24 bmp = ReadPictureFile(dir / "same.bmp");
        const Bitmap24 read = ReadPictureFile(file);
        ASSERT_EQ(read.Width(), bmp.Width()) << c.name;
        ASSERT_EQ(read.Height(), bmp.Height()) << c.name;
        // Zero tolerance requires identical pixels.
        if (c.tolerance == 0) {
            EXPECT_TRUE(read.SamePixels(bmp)) << c.name;
        } else {
            EXPECT_LT(test::MeanAbsDifference(read, bmp), c.tolerance) << c.name;
        }
        EXPECT_TRUE(ReadThroughRows(file).SamePixels(read)) << c.name;
        const std::vector<uint8_t> bytes = ReadFileBytes(file, 1 << 20);
        EXPECT_TRUE(DecodePicture(bytes).SamePixels(read)) << c.name;
        // Cut anywhere, the file gives an error, never a picture or a crash.
        for (size_t size = 0; size + 1 < bytes.size(); size += 1 + size / 4) {
            // Cut lengths grow by 1 + size / 4, giving 0, 1, 2, 3, 4, 6, 8, 11, 14, 18 and so on,
            // and they stop while at least two bytes are still missing.
            EXPECT_THROW(DecodePicture(std::span(bytes).first(size)), Error) << c.name << size;
        }
    }
}

// (0 * 128 + 255 * 127) / 255 is exactly 127, while value 1 gives 127.502; together the two cases
// tell rounding from truncation.
TEST(PictureFormats, AlphaIsLaidOverWhiteRoundedToTheNearest) {
    EXPECT_EQ(OverWhite(77, 0), 255);
    EXPECT_EQ(OverWhite(77, 255), 77);
    EXPECT_EQ(OverWhite(1, 128), 128);    // 127.502
    EXPECT_EQ(OverWhite(0, 128), 127);    // 127.0
    EXPECT_EQ(OverWhite(100, 77), 208);   // 208.196
    EXPECT_EQ(OverWhite(254, 200), 254);  // 254.196
    EXPECT_EQ(OverWhite(3, 200), 57);     // 57.353
}

// Six flat blocks of 16 x 16, A B C over D E F, as the JPEG stores them; big flat blocks keep
// the JPEG's loss small beside a block in the wrong place.
constexpr int kBlock = 16;
// Three bytes per block letter, copied as they stand into each pixel of the bitmap.
const std::map<char, std::array<uint8_t, 3>> kBlockColours = {
    {'A', {240, 20, 20}},  {'B', {20, 240, 20}},  {'C', {20, 20, 240}},
    {'D', {240, 240, 20}}, {'E', {20, 240, 240}}, {'F', {130, 130, 130}}};

Bitmap24 BlockPicture(const std::vector<std::string>& rows) {
    // Each string is one row of blocks and each letter one 16 x 16 block, so {"ABC", "DEF"} gives
    // 48 x 32.
    Bitmap24 picture(int(rows[0].size()) * kBlock, int(rows.size()) * kBlock);
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const auto& bgr = kBlockColours.at(rows[y / kBlock][x / kBlock]);
            std::copy(bgr.begin(), bgr.end(), picture.Row(y) + 3 * x);
        }
    }
    return picture;
}

// An APP1 segment with an Exif directory of two entries, the orientation second.
std::vector<uint8_t> ExifSegment(int orientation, bool littleEndian) {
    std::vector<uint8_t> tiff;
    // put16 and put32 follow the byte order the header names: II for little-endian, MM for
    // big-endian.
    const auto put16 = [&](unsigned v) {
        const uint8_t hi = uint8_t(v >> 8), lo = uint8_t(v);
        tiff.insert(tiff.end(), littleEndian ? std::initializer_list<uint8_t>{lo, hi}
                                             : std::initializer_list<uint8_t>{hi, lo});
    };
    const auto put32 = [&](unsigned v) {
        littleEndian ? (put16(v & 0xFFFF), put16(v >> 16)) : (put16(v >> 16), put16(v & 0xFFFF));
    };
    tiff.push_back(littleEndian ? 'I' : 'M');
    tiff.push_back(littleEndian ? 'I' : 'M');
    // The TIFF marker 42, then offset 8 of the first directory, just past this header.
    put16(42);
    put32(8);
    // Two 12-byte entries of tag, type, count and value. Make holds the two ASCII bytes K and NUL,
    // padded to four; Orientation holds one SHORT, padded to four.
    put16(2);
    put16(0x010F), put16(2), put32(2), tiff.push_back('K'), tiff.push_back(0), put16(0);  // Make
    put16(0x0112), put16(3), put32(1), put16(unsigned(orientation)), put16(0);
    // No further directory follows.
    put32(0);
    // The APP1 marker, a length filled in below, then the Exif identifier and its two NUL bytes.
    std::vector<uint8_t> segment = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    // The length counts its own two bytes but not the marker: 38 bytes of TIFF data make a 48-byte
    // segment and a length of 46.
    segment[2] = uint8_t((segment.size() - 2) >> 8);
    segment[3] = uint8_t(segment.size() - 2);
    return segment;
}

TEST(PictureFormats, JpegIsTurnedAsItsExifOrientationSays) {
    // shown[1] is the picture as stored. Every other entry is what the reader must show for that
    // orientation, and orientations 5 to 8 swap width and height.
    const std::vector<std::vector<std::string>> shown = {
        {"ABC", "DEF"},    {"ABC", "DEF"},     {"CBA", "FED"},     {"FED", "CBA"},
        {"DEF", "ABC"},    {"AD", "BE", "CF"}, {"DA", "EB", "FC"}, {"FC", "EB", "DA"},
        {"CF", "BE", "AD"}};  // for orientations 0 (none recorded) to 8
    const Bitmap24 stored = BlockPicture(shown[1]);
    JpegEncoder encoder(&stored);
    encoder.SetQuality(95);
    const std::vector<uint8_t> plain = encoder.GetJpegStream();
    const test::TempDir dir;
    for (int orientation = 0; orientation <= 8; ++orientation) {
        std::vector<uint8_t> jpeg = plain;
        if (orientation > 0) {
            // Odd orientations use little-endian Exif and even ones big-endian, so both byte
            // orders are read.
            const std::vector<uint8_t> exif = ExifSegment(orientation, orientation % 2 == 1);
            // The segment goes right after the two-byte start-of-image marker.
            jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
        }
        // With no segment at all, the orientation counts as 1.
        EXPECT_EQ(JpegExifOrientation(jpeg), std::max(orientation, 1));
        WriteFileAtomically(dir / "photo.jpg", jpeg);
        const Bitmap24 read = ReadPictureFile(dir / "photo.jpg");
        const Bitmap24 expected = BlockPicture(shown[size_t(orientation)]);
        ASSERT_EQ(read.Width(), expected.Width()) << orientation;
        ASSERT_EQ(read.Height(), expected.Height()) << orientation;
        // JPEG is lossy, so pixels are compared within the JPEG loss allowance.
        EXPECT_LT(test::MeanAbsDifference(read, expected), test::kJpegLoss) << orientation;
        EXPECT_TRUE(ReadThroughRows(dir / "photo.jpg").SamePixels(read)) << orientation;
        EXPECT_TRUE(DecodePicture(jpeg).SamePixels(read)) << orientation;
    }
    // An orientation out of range, or a directory cut short, leaves the picture as stored.
    for (const size_t cut : {0, 10, 20, 30}) {
        // Cut 0 keeps the whole segment but records orientation 9. Cuts of 10, 20 and 30 leave 38,
        // 28 and 18 bytes, which end inside the orientation entry, inside the first entry and just
        // before the entry count.
        std::vector<uint8_t> exif = ExifSegment(cut == 0 ? 9 : 6, true);
        exif.resize(exif.size() - cut);
        // The length is rewritten so that the segment stays well formed and only the directory is
        // short.
        exif[2] = uint8_t((exif.size() - 2) >> 8);
        exif[3] = uint8_t(exif.size() - 2);
        std::vector<uint8_t> jpeg = plain;
        jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
        EXPECT_EQ(JpegExifOrientation(jpeg), 1) << cut;
    }
}

// A PNG chunk with its length and checksum.
void PutChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    // PNG stores lengths and checksums big-endian.
    const auto put32 = [&png](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            png.push_back(uint8_t(v >> shift));
        }
    };
    put32(uint32_t(data.size()));
    // The CRC covers the type and the data but not the length, so it starts after the length
    // field.
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    put32(uint32_t(crc32(0, png.data() + start, uInt(png.size() - start))));
}

std::vector<uint8_t> PngDeclaring(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Eight bits, colour type 2 for RGB, then default compression and filtering and no interlace.
    PutChunk(png, "IHDR",
             {uint8_t(width >> 24), uint8_t(width >> 16), uint8_t(width >> 8), uint8_t(width),
              uint8_t(height >> 24), uint8_t(height >> 16), uint8_t(height >> 8), uint8_t(height),
              8, 2, 0, 0, 0});
    // The same few data bytes whatever the declared size, so the whole file is 66 bytes: 8 of
    // signature, then chunks of 25, 21 and 12.
    PutChunk(png, "IDAT", {0x78, 0x9C, 0x63, 0, 0, 0, 1, 0, 1});
    PutChunk(png, "IEND", {});
    return png;
}

// A little-endian TIFF header and one directory of (tag, type, value) entries.
std::vector<uint8_t> TiffDeclaring(uint32_t width, uint32_t height) {
    // Tags 256 and 257 carry the width and height. The strip starts at offset 8 and claims 1000
    // bytes, more than the 122-byte file holds.
    const std::vector<std::array<uint32_t, 3>> entries = {
        {256, 4, width}, {257, 4, height}, {258, 3, 8},      {259, 3, 1},   {262, 3, 1},
        {273, 4, 8},     {277, 3, 1},      {278, 4, height}, {279, 4, 1000}};
    std::vector<uint8_t> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0};
    const auto put = [&tiff](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            tiff.push_back(uint8_t(v >> (8 * i)));
        }
    };
    put(uint32_t(entries.size()), 2);
    for (const auto& [tag, type, value] : entries) {
        // Each entry is 12 bytes: tag, type, a count of 1 and the value in four little-endian
        // bytes, with a SHORT taking the first two.
        put(tag, 2), put(type, 2), put(1, 4), put(value, 4);
    }
    put(0, 4);
    return tiff;
}

// Each case must fail with an Error whose message begins with the expected text.
TEST(PictureFormats, DamagedFilesGiveTheirErrors) {
    const test::TempDir dir;
    const RgbaPicture small = FilePicture(kColours, 1);
    test::WriteWebp(dir / "a.webp", small, true);
    test::WriteGif(dir / "a.gif", small);
    std::vector<uint8_t> webp = ReadFileBytes(dir / "a.webp", 1 << 20);
    webp[21] = webp[22] = webp[23] = 0xFF, webp[24] |= 0x0F;  // 16384 x 16384, lossless
    std::vector<uint8_t> gif = ReadFileBytes(dir / "a.gif", 1 << 20);
    gif[6] = gif[7] = gif[8] = gif[9] = 0xFF;  // a logical screen of 65535 x 65535
    std::vector<uint8_t> noFrame = ReadFileBytes(dir / "a.gif", 1 << 20);
    noFrame.resize(13 + 3 * 256);  // the header and the global colour table
    noFrame.push_back(0x3B);
    // The valid 66-byte file loses 20 bytes: the 12-byte end chunk and the last 8 bytes of the
    // data chunk, its checksum included.
    std::vector<uint8_t> cutPng = PngDeclaring(8, 8);
    cutPng.resize(cutPng.size() - 20);  // the end chunk and part of the data
    // A RIFF header naming WebP with no chunk after it.
    const std::vector<uint8_t> junk = {'R', 'I', 'F', 'F', 1, 2, 3, 4, 'W', 'E', 'B', 'P', 9, 9};
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"png over the limit", PngDeclaring(20000, 20000),
         "Изображение слишком велико: 20000 x 20000"},
        {"png of a size its data cannot hold", PngDeclaring(10000, 10000),
         "Файл PNG повреждён: 66 байт не могут содержать изображение 10000 x 10000"},
        {"png cut in its data", cutPng, "Файл PNG обрывается"},
        {"webp over the limit", webp, "Изображение слишком велико: 16384 x 16384"},
        {"gif over the limit", gif, "Изображение слишком велико: 65535 x 65535"},
        {"gif without a frame", noFrame, "В файле GIF нет ни одного кадра"},
        {"tiff over the limit", TiffDeclaring(20000, 20000),
         "Изображение слишком велико: 20000 x 20000"},
        {"tiff of no size", TiffDeclaring(0, 5), "Файл TIFF повреждён"},
        {"webp of junk", junk, "Файл WebP"},
        {"none of the kinds", {'h', 'e', 'l', 'l', 'o'}, "Неизвестный формат изображения"},
    };
    for (const auto& c : cases) {
        const std::string message = test::ErrorOf([&] { DecodePicture(c.bytes); });
        // rfind from position 0 tests for a prefix, so a message may carry more after the expected
        // text.
        EXPECT_EQ(message.rfind(c.error, 0), 0u) << c.name << ": " << message;
    }
}

TEST(PictureFormats, PngIsWrittenForANameEndingInPng) {
    const test::TempDir dir;
    const Bitmap24 picture = test::MakeCardPicture(37, 21);
    // The upper-case extension still selects PNG.
    WritePictureFile(dir / "crop.PNG", picture);
    const std::vector<uint8_t> bytes = ReadFileBytes(dir / "crop.PNG", 1 << 20);
    ASSERT_GE(bytes.size(), 8u);
    // The second byte of the PNG signature is 'P', and a BMP starts with 'B'.
    EXPECT_EQ(bytes[1], 'P');
    EXPECT_TRUE(ReadPictureFile(dir / "crop.PNG").SamePixels(picture));
    WritePictureFile(dir / "crop.bmp", picture);
    EXPECT_EQ(ReadFileBytes(dir / "crop.bmp", 1 << 20)[0], 'B');

    // The command-line tool writes PNG for such a name; a failed write leaves nothing behind.
    const std::string in = test::Quoted((dir / "crop.PNG").string());
    ASSERT_EQ(test::RunCli("adjust " + in + " -o " + test::Quoted((dir / "inv.png").string()) +
                           " --invert")
                  .status,
              0);
    const Bitmap24 inverted = ReadPictureFile(dir / "inv.png");
    ASSERT_TRUE(inverted.SamePixels(ReadPictureFile(dir / "inv.png")));
    // Inversion maps every byte v to 255 - v, so the tool's output is checked byte by byte.
    for (size_t i = 0; i < picture.ByteSize(); ++i) {
        ASSERT_EQ(inverted.Data()[i], 255 - picture.Data()[i]) << i;
    }
    // The output's directory does not exist, so the write must fail and must not create it.
    EXPECT_NE(
        test::RunCli("resize " + in + " -o " + test::Quoted((dir / "none" / "r.png").string()) +
                     " --width 5 --height 5")
            .status,
        0);
    EXPECT_FALSE(std::filesystem::exists(dir / "none"));
    // A writer of zero width throws and leaves no file behind.
    EXPECT_THROW(PngFileWriter(dir / "empty.png", 0, 3), Error);
    EXPECT_FALSE(std::filesystem::exists(dir / "empty.png"));
}

TEST(PictureFormats, GalleryImportTakesEveryKind) {
    const test::TempDir dir;
    const RgbaPicture card = [] {
        // 126 x 168, with red cycling through the byte values (i mod 256) and green equal to the
        // row number.
        RgbaPicture p{126, 168, {}};
        for (int i = 0; i < 126 * 168; ++i) {
            p.pixels.push_back({uint8_t(i), uint8_t(i / 126), 40, 255});
        }
        return p;
    }();
    test::WritePng(dir / "a.png", card, PngLayout::Rgb, 8, false);
    test::WriteWebp(dir / "b.webp", card, true);
    test::WriteTiff(dir / "c.tif", card, false, COMPRESSION_LZW);
    // The 41 x 23 picture is the one the import must count as the wrong size.
    test::WritePng(dir / "small.png", FilePicture(kColours, 1), PngLayout::Rgb, 8, false);
    Gallery gallery;
    const ImportSummary summary = ImportPictures(
        gallery, {dir / "a.png", dir / "b.webp", dir / "c.tif", dir / "small.png"}, 0);
    EXPECT_EQ(summary.Added, 3);
    EXPECT_EQ(summary.WrongSize, 1);
    // The three files were written losslessly from the same pixels, so each imported place must
    // match the PNG.
    for (int place = 0; place < 3; ++place) {
        EXPECT_TRUE(gallery.Place(place).Picture().SamePixels(ReadPictureFile(dir / "a.png")));
    }
}

}  // namespace
}  // namespace kw
