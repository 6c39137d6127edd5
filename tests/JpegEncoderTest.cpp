/*
 * Tests the JPEG encoder and the SaveJpegFile helper by encoding a generated card picture and
 * checking the output through libjpeg's header reader and a raw walk over the segment chain.
 * ReadFacts collects what libjpeg reports, MarkersBeforeScan lists the marker codes in file order,
 * and Encode builds a fresh encoder for each call so results never share a cached stream. The
 * tests cover the output format and comment bytes, quality clamping, when the stream is cached and
 * when it is rebuilt, failed encodes, and saving to disk with an optional size limit.
 * SaveJpegFileTest encodes the card at every quality once and shares those sizes across its tests
 * through a function-local static.
 */
#include "codecs/JpegEncoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "base/Error.h"
#include "base/FileIo.h"
#include "codecs/JpegDecoder.h"
#include "codecs/JpegErrorTrap.h"
#include "tests/JpegTestSupport.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

constexpr const char* kEncodeFailed = "Own: Error in IJL function.";

// What libjpeg itself reads from a file's header.
struct JpegFacts {
    int width = 0;
    int height = 0;
    int components = 0;
    J_COLOR_SPACE colorSpace = JCS_UNKNOWN;
    std::vector<std::pair<int, int>> sampling;  // h, v of each component
    // Defaults to true, unlike the real baseline result, so a header that fails to parse cannot
    // pass the EXPECT_FALSE checks on these flags.
    bool progressive = true;
    bool arithmetic = true;
    bool jfif = false;
    std::vector<std::string> comments;
};

JpegFacts ReadFacts(const std::vector<uint8_t>& bytes) {
    JpegFacts facts;
    jpeg_decompress_struct cinfo{};
    JpegErrorTrap trap{};
    // The error manager is set before jpeg_create_decompress, and every libjpeg call runs inside
    // RunGuarded, so a libjpeg error makes ok false instead of ending the test run.
    cinfo.err = InstallErrorTrap(trap);
    const bool ok = RunGuarded(trap, [&] {
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
        // Must come before jpeg_read_header, or COM segments are skipped and never reach
        // marker_list; 0xFFFF keeps each comment whole.
        jpeg_save_markers(&cinfo, JPEG_COM, 0xFFFF);
        jpeg_read_header(&cinfo, TRUE);
    });
    if (ok) {
        facts.width = static_cast<int>(cinfo.image_width);
        facts.height = static_cast<int>(cinfo.image_height);
        facts.components = cinfo.num_components;
        facts.colorSpace = cinfo.jpeg_color_space;
        for (int i = 0; i < cinfo.num_components; ++i) {
            facts.sampling.emplace_back(cinfo.comp_info[i].h_samp_factor,
                                        cinfo.comp_info[i].v_samp_factor);
        }
        facts.progressive = cinfo.progressive_mode;
        facts.arithmetic = cinfo.arith_code;
        facts.jfif = cinfo.saw_JFIF_marker;
        for (jpeg_saved_marker_ptr m = cinfo.marker_list; m != nullptr; m = m->next) {
            // Uses data_length rather than a terminator, so the comment bytes are compared exactly
            // as stored, with no conversion of their encoding.
            facts.comments.emplace_back(reinterpret_cast<const char*>(m->data), m->data_length);
        }
    }
    // Runs on both paths, so a failed read still frees the decompressor.
    jpeg_destroy_decompress(&cinfo);
    EXPECT_TRUE(ok) << trap.message;
    return facts;
}

// The marker codes from the start of the file up to the first scan, in file order.
std::vector<uint8_t> MarkersBeforeScan(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> markers;
    // Skips the two-byte start-of-image marker.
    size_t at = 2;
    // Each segment needs four bytes (FF, code, two length bytes); anything not starting with FF
    // ends the walk.
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        markers.push_back(bytes[at + 1]);
        // The start-of-scan segment is followed by entropy-coded data, not by more segments, so
        // the walk stops there.
        if (bytes[at + 1] == 0xDA) {
            break;
        }
        // The big-endian length counts its own two bytes but not the marker, e.g. a 16-byte APP0
        // at offset 2 puts the next marker at 20.
        at += 2 + (bytes[at + 2] << 8 | bytes[at + 3]);
    }
    return markers;
}

std::vector<uint8_t> Encode(const Bitmap24& picture, int quality, const std::string& comment) {
    // The encoder holds the picture's address, which stays valid until the stream is returned.
    JpegEncoder writer(&picture);
    writer.SetQuality(quality);
    writer.SetComment(comment);
    return writer.GetJpegStream();
}

TEST(JpegEncoder, WritesBaselineJfif422WithTheCommentBytesAsGiven) {
    const Bitmap24 card = test::MakeCardPicture();
    const struct {
        const char* name;
        std::string comment;
    } cases[] = {
        {"no comment", ""},
        {"Latin", "Card 7"},
        {"Windows-1251 Cyrillic", "\xCA\xE0\xF0\xF2\xE0 \xB9 7 \xB8\xA8"},  // Карта № 7 ёЁ
        {"longest the dialog allows", std::string(255, '\xFF')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = Encode(card, 80, c.comment);
        const JpegFacts facts = ReadFacts(bytes);
        EXPECT_EQ(facts.width, 126);
        EXPECT_EQ(facts.height, 168);
        EXPECT_EQ(facts.components, 3);
        EXPECT_EQ(facts.colorSpace, JCS_YCbCr);
        // Luma sampled 2x1 against chroma 1x1 is 4:2:2.
        const std::vector<std::pair<int, int>> sampling = {{2, 1}, {1, 1}, {1, 1}};
        EXPECT_EQ(facts.sampling, sampling);
        EXPECT_FALSE(facts.progressive);
        EXPECT_FALSE(facts.arithmetic);
        EXPECT_TRUE(facts.jfif);
        const std::vector<std::string> comments =
            c.comment.empty() ? std::vector<std::string>{} : std::vector{c.comment};
        EXPECT_EQ(facts.comments, comments);

        const std::vector<uint8_t> markers = MarkersBeforeScan(bytes);
        ASSERT_FALSE(markers.empty());
        EXPECT_EQ(markers.front(), 0xE0) << "JFIF APP0 first";
        EXPECT_NE(std::find(markers.begin(), markers.end(), 0xC0), markers.end()) << "SOF0";
        // Codes C1 to CF cover the other frame types, the arithmetic-table marker and a reserved
        // code; C4 is the Huffman table, which a baseline file needs.
        EXPECT_EQ(std::count_if(markers.begin(), markers.end(),
                                [](uint8_t m) { return m >= 0xC1 && m <= 0xCF && m != 0xC4; }),
                  0)
            << "no other frame type";

        EXPECT_LT(test::MeanAbsDifference(DecodeJpeg(bytes), card), test::kJpegLoss);
    }
}

TEST(JpegEncoder, QualityIsClampedToOneToHundred) {
    const struct {
        int given;
        int stored;
    } cases[] = {{0, 1}, {-7, 1}, {1, 1}, {57, 57}, {100, 100}, {250, 100}};
    for (const auto& c : cases) {
        JpegEncoder writer;
        writer.SetQuality(c.given);
        EXPECT_EQ(writer.Quality(), c.stored) << "given " << c.given;
    }
}

TEST(JpegEncoder, EncodesOnceUntilGraphicQualityOrCommentChange) {
    const Bitmap24 card = test::MakeCardPicture();
    // Equal pixels at another address: the change loop below expects SetGraphic(&sameLooks) to
    // force a new encode, so the pointer counts, not the content.
    const Bitmap24 sameLooks = card;  // another object with the same pixels
    JpegEncoder writer(&card);
    const std::vector<uint8_t> first = writer.GetJpegStream();
    EXPECT_EQ(writer.GetJpegStream(), first);
    // Settings that equal the stored ones, including the defaults after creation.
    writer.SetQuality(80);
    writer.SetComment("");
    writer.SetGraphic(&card);
    EXPECT_EQ(writer.GetJpegStream(), first);
    EXPECT_EQ(writer.EncodeCount(), 1);

    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"quality", [&] { writer.SetQuality(81); }},
        {"comment", [&] { writer.SetComment("x"); }},
        {"graphic object", [&] { writer.SetGraphic(&sameLooks); }},
    };
    for (const auto& c : changes) {
        const int before = writer.EncodeCount();
        c.change();
        // Two reads after one change must cost exactly one encode.
        writer.GetJpegStream();
        writer.GetJpegStream();
        EXPECT_EQ(writer.EncodeCount(), before + 1) << c.name;
    }
}

TEST(JpegEncoder, FailedEncodingThrowsAndCachesNothing) {
    const Bitmap24 card = test::MakeCardPicture();
    const Bitmap24 empty;
    const struct {
        const char* name;
        const Bitmap24* graphic;
        std::string comment;
    } cases[] = {
        {"no graphic", nullptr, ""},
        {"empty graphic", &empty, ""},
        {"comment longer than a segment holds", &card, std::string(70000, 'a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JpegEncoder writer(&card);
        // Caches a good stream first (one encode), so the count of 3 below shows the failing
        // settings threw that stream away and two failed attempts cached nothing.
        writer.GetJpegStream();
        writer.SetGraphic(c.graphic);
        writer.SetComment(c.comment);
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                writer.GetJpegStream();
                ADD_FAILURE() << "no error";
            } catch (const Error& e) {
                EXPECT_STREQ(e.what(), kEncodeFailed);
            }
        }
        EXPECT_EQ(writer.EncodeCount(), 3) << "each attempt encodes again";
    }
}

// The card and its encoded size at every quality, made once for all the tests below.
struct EncodedCard {
    Bitmap24 picture = test::MakeCardPicture();
    std::vector<size_t> sizes;  // index: quality
};

class SaveJpegFileTest : public ::testing::Test {
protected:
    static constexpr const char* kComment = "\xCA\xE0\xF0\xF2\xE0";

    static const EncodedCard& Card() {
        // Runs once per process: 101 encodes, with index 0 holding the size for a given quality of
        // 0, which the encoder clamps to 1.
        static const EncodedCard card = [] {
            EncodedCard c;
            for (int q = 0; q <= 100; ++q) {
                c.sizes.push_back(Encode(c.picture, q, kComment).size());
            }
            return c;
        }();
        return card;
    }
    static std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
        return ReadFileBytes(path, 1 << 20);
    }

    // These refer into the function-local static, so they stay valid for every test object.
    const Bitmap24& card_ = Card().picture;
    const std::vector<size_t>& sizes_ = Card().sizes;
    test::TempDir dir_;
};

TEST_F(SaveJpegFileTest, WithoutLimitUsesTheGivenQualityAndReturnsTheFilesCrc) {
    JpegEncoder writer;
    const std::filesystem::path path = dir_ / "card.jpg";
    // A limit of 0 means no limit, so the given quality 63 is used as is.
    const uint32_t crc = SaveJpegFile(writer, card_, kComment, 63, path, 0);
    const std::vector<uint8_t> file = FileBytes(path);
    EXPECT_EQ(file, Encode(card_, 63, kComment));
    EXPECT_EQ(writer.Quality(), 63);
    EXPECT_EQ(crc, crc32(0L, file.data(), static_cast<uInt>(file.size())));
    EXPECT_NE(crc, 0u);
}

TEST_F(SaveJpegFileTest, LimitChoosesTheBestQualityFrom50To99) {
    // The halving search finds the largest fitting quality only where sizes grow with quality,
    // as they do for this card.
    for (int q = 51; q <= 99; ++q) {
        ASSERT_GE(sizes_[q], sizes_[q - 1]) << "quality " << q;
    }
    // Makes sure that a 1 KB limit fits no quality from 51 up, so the first case really reaches
    // the fallback.
    ASSERT_GT(sizes_[51], 1024u);
    const auto largestFitting = [this](int limitKb) {
        // 50 is what SaveJpegFile keeps when no quality from 51 to 99 fits.
        int best = 50;
        for (int q = 51; q <= 99; ++q) {
            if (sizes_[q] <= static_cast<size_t>(limitKb) * 1024) {
                best = q;
            }
        }
        return best;
    };
    // Rounding the size at 77 down to whole KB puts the limit inside the range, so the expected
    // quality comes from the scan above.
    const int betweenKb = static_cast<int>(sizes_[77] / 1024);
    const struct {
        const char* name;
        int limitKb;
        int quality;
    } cases[] = {
        {"nothing from 51 fits: 50 untried", 1, 50},
        {"even 100 fits: 99", static_cast<int>(sizes_[100] / 1024) + 1, 99},
        {"between", betweenKb, largestFitting(betweenKb)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JpegEncoder writer;
        const std::filesystem::path path = dir_ / "card.jpg";
        // With a limit set, the given quality 10 is not used.
        const uint32_t crc = SaveJpegFile(writer, card_, kComment, 10, path, c.limitKb);
        const std::vector<uint8_t> file = FileBytes(path);
        EXPECT_EQ(writer.Quality(), c.quality);
        EXPECT_EQ(file, Encode(card_, c.quality, kComment));
        // Bounds the encodes to what a halving search over 51 to 99 can need, far below the 49
        // that trying each quality would take.
        EXPECT_LE(writer.EncodeCount(), 7);
        EXPECT_EQ(crc, crc32(0L, file.data(), static_cast<uInt>(file.size())));
    }
}

TEST_F(SaveJpegFileTest, MissingFolderThrowsAndCreatesNothing) {
    JpegEncoder writer;
    const std::filesystem::path folder = dir_ / "missing";
    EXPECT_THROW(SaveJpegFile(writer, card_, kComment, 80, folder / "card.jpg", 0), Error);
    EXPECT_FALSE(std::filesystem::exists(folder));
    // The failed save leaves neither the folder nor a partial file.
    EXPECT_TRUE(std::filesystem::is_empty(dir_.Path()));
}

TEST_F(SaveJpegFileTest, ExistingFileIsReplacedOnlyByACompleteNewOne) {
    const std::filesystem::path path = dir_ / "card.jpg";
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    WriteFileAtomically(path, old);

    JpegEncoder writer;
    const Bitmap24 empty;
    EXPECT_THROW(SaveJpegFile(writer, empty, kComment, 80, path, 0), Error);
    // A failed encode must leave the old file untouched.
    EXPECT_EQ(FileBytes(path), old);

    SaveJpegFile(writer, card_, kComment, 80, path, 0);
    EXPECT_EQ(FileBytes(path), Encode(card_, 80, kComment));
    // Only card.jpg may remain once the save has replaced it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()),
                            std::filesystem::directory_iterator()),
              1)
        << "no temporary file left behind";
}

}  // namespace
}  // namespace kw
