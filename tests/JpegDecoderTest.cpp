#include "codecs/JpegDecoder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "base/Error.h"
#include "base/FileIo.h"
#include "codecs/JpegEncoder.h"
#include "codecs/JpegErrorTrap.h"
#include "tests/JpegTestSupport.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

// How a test file is written with libjpeg directly, in the forms other programs produce.
struct Recipe {
    J_COLOR_SPACE input;  // JCS_GRAYSCALE, JCS_EXT_BGR or JCS_CMYK samples
    J_COLOR_SPACE file;   // colour space stored in the file
    bool progressive = false;
    bool adobeMarker = true;  // only matters for inks
};

std::vector<uint8_t> EncodeWithLibjpeg(const Recipe& recipe, int width, int height,
                                       const std::vector<uint8_t>& samples) {
    jpeg_compress_struct cinfo{};
    JpegErrorTrap trap{};
    cinfo.err = InstallErrorTrap(trap);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const int components = recipe.input == JCS_GRAYSCALE ? 1 : recipe.input == JCS_CMYK ? 4 : 3;
    const bool ok = RunGuarded(trap, [&] {
        jpeg_create_compress(&cinfo);
        jpeg_mem_dest(&cinfo, &buffer, &size);
        cinfo.image_width = static_cast<JDIMENSION>(width);
        cinfo.image_height = static_cast<JDIMENSION>(height);
        cinfo.input_components = components;
        cinfo.in_color_space = recipe.input;
        jpeg_set_defaults(&cinfo);
        jpeg_set_colorspace(&cinfo, recipe.file);
        cinfo.write_Adobe_marker = recipe.adobeMarker && components == 4;
        jpeg_set_quality(&cinfo, 95, TRUE);
        if (recipe.progressive) {
            jpeg_simple_progression(&cinfo);
        }
        jpeg_start_compress(&cinfo, TRUE);
        while (cinfo.next_scanline < cinfo.image_height) {
            JSAMPROW row = const_cast<JSAMPROW>(samples.data()) +
                           static_cast<size_t>(cinfo.next_scanline) * width * components;
            jpeg_write_scanlines(&cinfo, &row, 1);
        }
        jpeg_finish_compress(&cinfo);
    });
    std::vector<uint8_t> bytes;
    if (ok) {
        bytes.assign(buffer, buffer + size);
    }
    std::free(buffer);
    jpeg_destroy_compress(&cinfo);
    EXPECT_TRUE(ok) << trap.message;
    return bytes;
}

std::string DecodeError(const std::vector<uint8_t>& bytes) {
    try {
        DecodeJpeg(bytes);
    } catch (const Error& e) {
        return e.what();
    }
    return "no error";
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

TEST(JpegDecoder, ReadsOurOwnCardsBack) {
    const Bitmap24 card = test::MakeCardPicture();
    JpegEncoder writer(&card);
    writer.SetQuality(95);
    const Bitmap24 decoded = DecodeJpeg(writer.GetJpegStream());
    ASSERT_EQ(decoded.Width(), 126);
    ASSERT_EQ(decoded.Height(), 168);
    EXPECT_LT(test::MeanAbsDifference(decoded, card), test::kJpegLoss);
}

TEST(JpegDecoder, ReadsGreyRgbAndProgressiveFilesOfOtherPrograms) {
    const Bitmap24 card = test::MakeCardPicture();
    // The grey files are made from the card's green channel; they must come back as B = G = R.
    std::vector<uint8_t> grey;
    Bitmap24 greyCard = card;
    for (size_t i = 0; i < card.ByteSize(); i += 3) {
        grey.push_back(card.Data()[i + 1]);
        greyCard.Data()[i] = greyCard.Data()[i + 2] = card.Data()[i + 1];
    }
    const std::vector<uint8_t> bgr(card.Data(), card.Data() + card.ByteSize());
    const struct {
        const char* name;
        Recipe recipe;
        const std::vector<uint8_t>& samples;
        const Bitmap24& expected;
    } cases[] = {
        {"grey", {JCS_GRAYSCALE, JCS_GRAYSCALE}, grey, greyCard},
        {"grey progressive", {JCS_GRAYSCALE, JCS_GRAYSCALE, true}, grey, greyCard},
        {"YCbCr 4:2:0 progressive", {JCS_EXT_BGR, JCS_YCbCr, true}, bgr, card},
        {"RGB stored untransformed", {JCS_EXT_BGR, JCS_RGB}, bgr, card},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap24 decoded =
            DecodeJpeg(EncodeWithLibjpeg(c.recipe, card.Width(), card.Height(), c.samples));
        ASSERT_EQ(decoded.Width(), card.Width());
        ASSERT_EQ(decoded.Height(), card.Height());
        EXPECT_LT(test::MeanAbsDifference(decoded, c.expected), test::kJpegLoss);
    }
}

TEST(JpegDecoder, ConvertsPrintInksToRgb) {
    // Four stripes of 16 x 16 pixels, each one ink sample (C, M, Y, K as stored in the file).
    const uint8_t stored[4][4] = {
        {255, 255, 255, 255}, {0, 255, 255, 255}, {255, 0, 255, 128}, {0, 0, 0, 0}};
    std::vector<uint8_t> samples;
    for (int y = 0; y < 16; ++y) {
        for (const auto& ink : stored) {
            for (int x = 0; x < 16; ++x) {
                samples.insert(samples.end(), ink, ink + 4);
            }
        }
    }
    // Adobe's files store inverted inks (255 = no ink); files without its marker store plain
    // amounts. Expected colours as B, G, R per stripe.
    const struct {
        const char* name;
        Recipe recipe;
        uint8_t bgr[4][3];
    } cases[] = {
        {"Adobe CMYK",
         {JCS_CMYK, JCS_CMYK},
         {{255, 255, 255}, {255, 255, 0}, {128, 0, 128}, {0, 0, 0}}},
        {"Adobe YCCK",
         {JCS_CMYK, JCS_YCCK},
         {{255, 255, 255}, {255, 255, 0}, {128, 0, 128}, {0, 0, 0}}},
        {"plain CMYK",
         {JCS_CMYK, JCS_CMYK, false, false},
         {{0, 0, 0}, {0, 0, 0}, {0, 127, 0}, {255, 255, 255}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bitmap24 decoded = DecodeJpeg(EncodeWithLibjpeg(c.recipe, 64, 16, samples));
        ASSERT_EQ(decoded.Width(), 64);
        for (int stripe = 0; stripe < 4; ++stripe) {
            const uint8_t* pixel = decoded.Row(8) + 3 * (16 * stripe + 8);
            for (int channel = 0; channel < 3; ++channel) {
                EXPECT_NEAR(pixel[channel], c.bgr[stripe][channel], 4)
                    << "stripe " << stripe << " channel " << channel;
            }
        }
    }
}

TEST(JpegDecoder, DataEndingEarlyIsAnError) {
    const Bitmap24 card = test::MakeCardPicture();
    const std::vector<uint8_t> bgr(card.Data(), card.Data() + card.ByteSize());
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
    } files[] = {
        {"baseline", EncodeWithLibjpeg({JCS_EXT_BGR, JCS_YCbCr}, 126, 168, bgr)},
        {"progressive", EncodeWithLibjpeg({JCS_EXT_BGR, JCS_YCbCr, true}, 126, 168, bgr)},
    };
    for (const auto& f : files) {
        // In the header, in the picture data, and only the end-of-image marker missing.
        for (const size_t cut : {size_t{30}, f.bytes.size() / 2, f.bytes.size() - 2}) {
            const std::vector<uint8_t> cutBytes(f.bytes.begin(), f.bytes.begin() + cut);
            const std::string error = DecodeError(cutBytes);
            EXPECT_TRUE(StartsWith(error, "Файл JPEG обрывается"))
                << f.name << " cut at " << cut << ": " << error;
        }
    }
}

// A noisy picture of 480 x 480 (about 60 KB) whose frame header is made to declare another size.
std::vector<uint8_t> LyingFile(bool progressive, uint16_t width, uint16_t height) {
    const Bitmap24 noise = test::MakeCardPicture(480, 480, 9);
    std::vector<uint8_t> bytes =
        EncodeWithLibjpeg({JCS_EXT_BGR, JCS_YCbCr, progressive}, 480, 480,
                          std::vector<uint8_t>(noise.Data(), noise.Data() + noise.ByteSize()));
    for (size_t i = 2; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
            const uint8_t size[] = {uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8),
                                    uint8_t(width)};
            std::copy(std::begin(size), std::end(size), bytes.begin() + i + 5);
            break;
        }
    }
    return bytes;
}

// libjpeg pads a scan that stops early with grey and only warns; such files used to decode with
// flat grey rows, and a small file declaring a huge size took hundreds of megabytes first.
TEST(JpegDecoder, ScansCutShortOrTooSmallForTheirSizeAreRefused) {
    const Bitmap24 card = test::MakeCardPicture();
    const std::vector<uint8_t> bgr(card.Data(), card.Data() + card.ByteSize());
    const auto cutWithEnd = [](std::vector<uint8_t> bytes) {
        bytes.resize(bytes.size() / 2);
        bytes.insert(bytes.end(), {0xFF, 0xD9});
        return bytes;
    };
    const std::vector<uint8_t> progressive =
        EncodeWithLibjpeg({JCS_EXT_BGR, JCS_YCbCr, true}, 126, 168, bgr);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    } cases[] = {
        {"baseline cut, end marker put back",
         cutWithEnd(EncodeWithLibjpeg({JCS_EXT_BGR, JCS_YCbCr}, 126, 168, bgr)),
         "Файл JPEG обрывается"},
        {"progressive cut, end marker put back", cutWithEnd(progressive), "Файл JPEG обрывается"},
        {"progressive cut after its first scan, end marker put back",
         test::CutAfterFirstScan(progressive), "Файл JPEG обрывается"},
        {"baseline declaring 10000 x 12000", LyingFile(false, 10000, 12000),
         "Файл JPEG повреждён: "},
        {"progressive declaring 10000 x 12000", LyingFile(true, 10000, 12000),
         "Файл JPEG повреждён: "},
        {"baseline declaring 960 x 960", LyingFile(false, 960, 960), "Файл JPEG обрывается"},
        {"progressive declaring 960 x 960", LyingFile(true, 960, 960), "Файл JPEG обрывается"},
    };
    for (const auto& c : cases) {
        const std::string error = DecodeError(c.bytes);
        EXPECT_TRUE(StartsWith(error, c.error)) << c.name << ": " << error;
    }
    EXPECT_NE(DecodeError(LyingFile(false, 10000, 12000)).find("10000 x 12000"), std::string::npos);
}

// The floor of one bit per block must not refuse what compresses best: a flat picture.
TEST(JpegDecoder, AFlatLargePictureStillDecodes) {
    for (const bool progressive : {false, true}) {
        const std::vector<uint8_t> grey(size_t{3000} * 2000 * 3, 128);
        const std::vector<uint8_t> bytes =
            EncodeWithLibjpeg({JCS_EXT_BGR, JCS_YCbCr, progressive}, 3000, 2000, grey);
        const Bitmap24 picture = DecodeJpeg(bytes);
        EXPECT_EQ(picture.Width(), 3000);
        EXPECT_EQ(picture.Row(1999)[3 * 2999], 128);
        EXPECT_THROW(DecodeJpeg(bytes, 3000 * 2000 - 1), Error);
    }
}

// Peak resident memory of kardwerk-cli reading a file, in kilobytes. The small resized picture
// goes beside the file, in the test's own folder.
long PeakKilobytesReading(const std::filesystem::path& file, int expectedStatus) {
    const std::string resized = (file.parent_path() / "resized.bmp").string();
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execl(KARDWERK_CLI, KARDWERK_CLI, "resize", file.c_str(), "-o", resized.c_str(),
                "--width", "8", "--height", "8", nullptr);
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    ::wait4(child, &status, 0, &usage);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == expectedStatus) << file;
    return usage.ru_maxrss;
}

// Too few bytes for 10000 x 12000 are refused at the header; 4000 x 4000 (48 MB as a picture)
// passes that floor and is refused where its data runs out, having taken only what it decoded:
// less than half its picture more than reading the honest file it was made from.
TEST(JpegDecoder, LyingFilesAreRefusedWithinSmallMemory) {
    test::TempDir dir;
    WriteFileAtomically(dir / "honest.jpg", LyingFile(false, 480, 480));
    const long honest = PeakKilobytesReading(dir / "honest.jpg", 0);
    for (const bool progressive : {false, true}) {
        for (const uint16_t side : {uint16_t{10000}, uint16_t{4000}}) {
            const auto file = dir / (std::to_string(side) + (progressive ? "p.jpg" : "b.jpg"));
            WriteFileAtomically(file, LyingFile(progressive, side, side == 10000 ? 12000 : side));
            EXPECT_LT(PeakKilobytesReading(file, 1), honest + 24 * 1024) << file;
        }
    }
}

// The scan headers show the missing bands before libjpeg takes 48 MB for the coefficients of
// this 6000 x 4000 grey picture (and 72 MB for the picture itself).
TEST(JpegDecoder, AProgressiveFileCutAfterItsFirstScanIsRefusedBeforeItsCoefficients) {
    test::TempDir dir;
    {
        std::vector<uint8_t> grey(size_t{6000} * 4000);
        for (size_t i = 0; i < grey.size(); ++i) {
            grey[i] = static_cast<uint8_t>(i % 6000 / 8 + i / 6000 / 8);
        }
        const std::vector<uint8_t> cut = test::CutAfterFirstScan(
            EncodeWithLibjpeg({JCS_GRAYSCALE, JCS_GRAYSCALE, true}, 6000, 4000, grey));
        EXPECT_TRUE(StartsWith(DecodeError(cut), "Файл JPEG обрывается")) << DecodeError(cut);
        WriteFileAtomically(dir / "cut.jpg", cut);
    }
    // Measured after the large encoding above, whose freed memory a child starts with as well.
    WriteFileAtomically(dir / "honest.jpg", LyingFile(false, 480, 480));
    const long honest = PeakKilobytesReading(dir / "honest.jpg", 0);
    EXPECT_LT(PeakKilobytesReading(dir / "cut.jpg", 1), honest + 24 * 1024);
}

TEST(JpegDecoder, DamagedAndHostileFilesGetClearErrors) {
    const struct {
        const char* file;  // under tests/data/jpeg; see the README there
        const char* error;
    } cases[] = {
        {"garbage-after-start.jpg", "Файл JPEG повреждён ("},
        {"huge-dimensions.jpg", "Изображение слишком велико: 65000 x 65000"},
        {"too-much-memory.jpg", "Файл JPEG повреждён: 620 байт не могут содержать"},
        {"too-many-scans.jpg", "Файл JPEG повреждён (Inconsistent progression"},
        {"two-components.jpg", "Этот вид JPEG не поддерживается"},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes =
            ReadFileBytes(test::DataDir() / "jpeg" / c.file, 1 << 20);
        const std::string error = DecodeError(bytes);
        EXPECT_TRUE(StartsWith(error, c.error)) << c.file << ": " << error;
    }
    EXPECT_TRUE(StartsWith(DecodeError({}), "Файл JPEG повреждён")) << DecodeError({});
    EXPECT_TRUE(StartsWith(DecodeError({'B', 'M', 0, 0}), "Файл JPEG повреждён"));
}

TEST(JpegDecoder, RecognisesTheStartOfImage) {
    EXPECT_TRUE(LooksLikeJpeg(std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE0}));
    EXPECT_FALSE(LooksLikeJpeg(std::vector<uint8_t>{0xFF, 0xD8}));
    EXPECT_FALSE(LooksLikeJpeg(std::vector<uint8_t>{'B', 'M', 0xFF}));
}

}  // namespace
}  // namespace kw
