/*
 * Tests the gallery file format end to end: the 5-byte "PXK01" tag followed by one level-9 zlib
 * stream of a body whose size is fixed by the layout. Inflate and Pack let tests inspect or forge
 * the body outside the codec. The GalleryLoad fixture corrupts a known-good body at computed
 * offsets and checks that every rejected load throws and leaves the already-loaded gallery
 * untouched. The save tests check atomic replacement under a file size limit, refusal to overwrite
 * a file changed by another writer, and waiting on FileLock.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "base/Error.h"
#include "base/FileIo.h"
#include "base/FileLock.h"
#include "codecs/BmpCodec.h"
#include "gallery/GalleryFile.h"
#include "tests/GalleryTestSupport.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

using test::PutCard;

// Inflates the body of a gallery file with zlib itself.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& file) {
    // 8 MiB is room for the full body (6560021 bytes); a larger body makes uncompress fail the
    // EXPECT, and the +5 skips the tag.
    std::vector<uint8_t> body(8 << 20);
    uLongf size = body.size();
    EXPECT_EQ(uncompress(body.data(), &size, file.data() + 5, file.size() - 5), Z_OK);
    body.resize(size);
    return body;
}

// Wraps a body in the tag and a level-9 zlib stream, as a writer elsewhere would.
std::vector<uint8_t> Pack(const std::vector<uint8_t>& body) {
    // compressBound gives the worst-case output size, so compress2 cannot run out of room; level 9
    // matches what EncodeGallery writes.
    uLongf size = compressBound(body.size());
    std::vector<uint8_t> file(5 + size);
    std::memcpy(file.data(), "PXK01", 5);
    EXPECT_EQ(compress2(file.data() + 5, &size, body.data(), body.size(), 9), Z_OK);
    file.resize(5 + size);
    return file;
}

Gallery FullGallery() {
    Gallery gallery;
    for (int i = 0; i < Gallery::kPlaces; ++i) {
        // Kinds cycle through 0, 1, 2 so every kind is saved.
        PutCard(gallery, i, std::to_string(1000 + i), static_cast<CardKind>(i % 3));
    }
    return gallery;
}

void ExpectSameContent(const Gallery& a, const Gallery& b) {
    EXPECT_EQ(a.Params(), b.Params());
    EXPECT_EQ(a.DescriptionArea(), b.DescriptionArea());
    for (int i = 0; i < Gallery::kPlaces; ++i) {
        // Places are numbered from 1 in messages, so index 3 reports as place 4.
        EXPECT_EQ(a.Place(i).Data(), b.Place(i).Data()) << "place " << i + 1;
        // Pictures are compared only for used places.
        if (a.Place(i).Used()) {
            EXPECT_TRUE(a.Place(i).Picture().SamePixels(b.Place(i).Picture())) << i + 1;
            EXPECT_EQ(a.Place(i).Picture().Format(), b.Place(i).Picture().Format()) << i + 1;
        }
    }
}

TEST(GalleryFile, NewGalleryStartsWithTagAndLevel9StreamAndReadsBack) {
    Gallery gallery;
    gallery.Params().SetSetName("SET");
    gallery.Params().SetJpegLimit(1016);
    const std::vector<uint8_t> file = EncodeGallery(gallery);
    ASSERT_GT(file.size(), 7u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 5), "PXK01");
    // A zlib stream's first two bytes are its header; 0xDA marks best compression.
    EXPECT_EQ(file[5], 0x78);
    EXPECT_EQ(file[6], 0xDA);
    // An empty gallery still inflates to a fixed 234119 bytes, so places take their full size
    // whether used or not.
    EXPECT_EQ(Inflate(file).size(), 234119u);
    const Gallery back = DecodeGallery(file);
    EXPECT_EQ(back.FirstFreeIndex(), 0);
    EXPECT_EQ(back.LastUsedIndex(), -1);
    EXPECT_EQ(back.Params().SetName(), "SET");
    EXPECT_EQ(back.Params().JpegLimit(), 1016);
    EXPECT_EQ(back.Description(), "");
}

TEST(GalleryFile, FullGalleryDecompressesToItsSizeAndReadsBackByteForByte) {
    Gallery gallery = FullGallery();
    gallery.SetDescription("Описание\r\nвторая строка");
    // Bytes outside any named field must be stored and read back unchanged.
    gallery.Params().Bytes()[4000] = 0x5A;  // reserved bytes survive
    gallery.Place(3).Data().Bytes()[2000] = 0xA5;
    gallery.Place(4).Data().SetGameName("a long name");
    gallery.Place(4).Data().SetGameName("short");  // leaves " name" beyond the length
    gallery.Place(7).Data().SetLocked(true);

    const std::vector<uint8_t> file = EncodeGallery(gallery);
    EXPECT_EQ(Inflate(file).size(), 6560021u);
    const Gallery back = DecodeGallery(file);
    ExpectSameContent(gallery, back);
    // Re-encoding what was read gives the same file, so the encoder is deterministic and keeps
    // stale bytes past string lengths.
    EXPECT_EQ(EncodeGallery(back), file);
}

// The file is compressed and written piece by piece: its bytes are still zlib's own for the
// whole body at once, in memory and on the disk alike.
TEST(GalleryFile, StreamedSaveMakesTheBytesOfOneCompression) {
    test::TempDir dir;
    const Gallery gallery = FullGallery();
    const std::vector<uint8_t> file = EncodeGallery(gallery);
    const std::vector<uint8_t> body = Inflate(file);
    std::vector<uint8_t> whole(compressBound(body.size()));
    uLongf size = whole.size();
    ASSERT_EQ(compress2(whole.data(), &size, body.data(), body.size(), Z_BEST_COMPRESSION), Z_OK);
    whole.resize(size);
    // The tag is dropped before comparing with the one-shot compress2 output.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 5, file.end()), whole);

    WriteGalleryFile(dir / "full.pxk", gallery);
    EXPECT_EQ(ReadFileBytes(dir / "full.pxk", kMaxGalleryFileBytes), file);
}

TEST(GalleryFile, PicturesKeepTheirPixelFormat) {
    test::TempDir dir;
    Bitmap24 picture = test::MakeCardPicture();
    BmpFormat format;
    format.bitsPerPixel = 16;
    format.bitfields = true;
    // 5-6-5 bitfield masks give a 16-bit picture that ReadBmpFile records in its format.
    format.redMask = 0xF800, format.greenMask = 0x07E0, format.blueMask = 0x001F;
    picture.SetFormat(format);
    WriteBmpFile(dir / "p.bmp", picture);

    Gallery gallery;
    gallery.Place(0).Place(ReadBmpFile(dir / "p.bmp"));
    gallery.SaveToFile(dir / "g.pxk");
    Gallery back;
    ASSERT_TRUE(back.LoadFromFile(dir / "g.pxk"));
    // The source format survives the gallery round trip, not just the pixels.
    EXPECT_EQ(back.Place(0).Picture().Format().bitsPerPixel, 16);
    EXPECT_TRUE(back.Place(0).Picture().SamePixels(gallery.Place(0).Picture()));
}

class GalleryLoad : public ::testing::Test {
protected:
    void SetUp() override {
        Gallery good;
        PutCard(good, 0, "1");
        PutCard(good, 1, "2");
        goodFile = EncodeGallery(good);
        body = Inflate(goodFile);
        // previous holds a card at index 5 and the set name "OLD"; ExpectRejected checks both
        // afterwards to prove a failed load replaces nothing.
        PutCard(previous, 5, "5");
        previous.Params().SetSetName("OLD");
    }

    // Loading these bytes fails with a message holding `expected`, and leaves the gallery.
    void ExpectRejected(const std::vector<uint8_t>& bytes, const std::string& expected,
                        const std::string& what) {
        // An empty expected string matches any message, because find("") returns 0.
        WriteFileAtomically(dir / "bad.pxk", bytes);
        try {
            previous.LoadFromFile(dir / "bad.pxk");
            ADD_FAILURE() << what << ": loaded";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos)
                << what << ": " << e.what();
        }
        EXPECT_EQ(previous.Params().SetName(), "OLD") << what;
        EXPECT_EQ(previous.LastUsedIndex(), 5) << what;
    }

    // The body with the length of the first picture record replaced.
    std::vector<uint8_t> WithFirstLength(int32_t length) const {
        std::vector<uint8_t> b = body;
        // The length is copied in the host's byte order into the body at the offset the test takes
        // as the first picture's length field.
        std::memcpy(&b[4385 + 16389 + 2155], &length, 4);
        return b;
    }

    test::TempDir dir;
    std::vector<uint8_t> goodFile, body;
    Gallery previous;
};

TEST_F(GalleryLoad, MissingFileIsNoGalleryAndChangesNothing) {
    EXPECT_FALSE(previous.LoadFromFile(dir / "none.pxk"));
    EXPECT_EQ(previous.Params().SetName(), "OLD");
}

TEST_F(GalleryLoad, BadAndHostileFilesAreRejectedWithNothingChanged) {
    std::vector<uint8_t> wrongTag = goodFile;
    // Changing only the last tag character must already be rejected.
    wrongTag[4] = '2';
    ExpectRejected(wrongTag, "Неверный заголовок файла", "tag");
    ExpectRejected({'P', 'X', 'K'}, "обрезан", "shorter than the tag");

    std::vector<uint8_t> damaged = goodFile;
    // Flipping two bytes inside the compressed data, past the tag and header, breaks the stream.
    damaged[200] ^= 0xFF;
    damaged[201] ^= 0x55;
    ExpectRejected(damaged, "повреждён", "damaged zlib data");

    std::vector<uint8_t> trailing = goodFile;
    // An extra byte after the zlib stream differs from longBody's extra byte inside the body, and
    // each has its own message.
    trailing.push_back(0);
    ExpectRejected(trailing, "лишние байты", "bytes after the stream");
    std::vector<uint8_t> longBody = body;
    longBody.push_back(0);
    ExpectRejected(Pack(longBody), "лишние данные", "data after the last record");

    ExpectRejected(Pack(WithFirstLength(-1)), "длина рисунка", "negative picture length");
    // 0x7FFFFFFF must be rejected as a length, not attempted as an allocation.
    ExpectRejected(Pack(WithFirstLength(0x7FFFFFFF)), "длина рисунка", "gigantic length");
    // Remaining bytes after the 4-byte length field plus one, so the stated picture overruns the
    // body by exactly one byte.
    const auto beyond = static_cast<int32_t>(body.size() - (4385 + 16389 + 2155 + 4) + 1);
    ExpectRejected(Pack(WithFirstLength(beyond)), "обрезан", "length beyond the data");

    std::vector<uint8_t> notBmp = body;
    // Overwrites the first byte of the BMP's "BM" signature.
    notBmp[4385 + 16389 + 2155 + 4] = 'X';
    ExpectRejected(Pack(notBmp), "не в формате BMP", "picture that is no BMP");

    std::vector<uint8_t> bigPicture = body;  // width field of the first picture's header
    const int32_t width = 100000;
    // Offset 18 of a BMP holds the width; the message names the expected 126x168.
    std::memcpy(&bigPicture[4385 + 16389 + 2155 + 4 + 18], &width, 4);
    ExpectRejected(Pack(bigPicture), "вместо 126x168", "picture of another size");

    std::vector<uint8_t> badHeader = body;  // bits per pixel 0: invalid inside a valid size
    badHeader[4385 + 16389 + 2155 + 4 + 28] = 0;
    // The message names the card in two digits, here card 01, for the first picture.
    ExpectRejected(Pack(badHeader), "Карточка 01", "invalid BMP inside");

    // Zeros compress to very little, so only a cap on inflated size, checked while inflating,
    // catches this.
    std::vector<uint8_t> bomb(kMaxGalleryBodyBytes + 10, 0);
    ExpectRejected(Pack(bomb), "слишком велик", "zlib bomb");
}

TEST_F(GalleryLoad, EveryTruncationIsRejected) {
    // The step grows with the size, giving cuts at 0..8, 10, 12, 14, 16, 19 and so on, so the
    // whole file is covered in few loads.
    for (size_t size = 0; size < goodFile.size(); size += 1 + size / 8) {
        ExpectRejected({goodFile.begin(), goodFile.begin() + static_cast<std::ptrdiff_t>(size)}, "",
                       "file cut at " + std::to_string(size));
    }
    // These cuts fall on the fixture's offsets: 4384 is one short of 4385, 20774 is 4385+16389,
    // 22929 is the length field and 22933 just after it.
    for (size_t size : {0ul, 4384ul, 20774ul, 22929ul, 22933ul, body.size() - 1}) {
        ExpectRejected(Pack({body.begin(), body.begin() + static_cast<std::ptrdiff_t>(size)}),
                       "обрезан", "body cut at " + std::to_string(size));
    }
}

// Pictures of noise hardly compress: the file is many times the pieces it is read in, and
// records run across their edges.
TEST(GalleryFile, LargeFileReadsBackAndItsDamageIsFoundWherever) {
    test::TempDir dir;
    Gallery gallery;
    // A fixed-seed linear congruential generator makes the noise the same on every run; its top
    // byte is used.
    uint32_t state = 12345;
    for (int i = 0; i < Gallery::kPlaces; ++i) {
        Bitmap24 noise(126, 168);
        for (int y = 0; y < noise.Height(); ++y) {
            for (int x = 0; x < 3 * noise.Width(); ++x) {
                state = state * 1664525u + 1013904223u;
                noise.Row(y)[x] = static_cast<uint8_t>(state >> 24);
            }
        }
        gallery.Place(i).Place(std::move(noise));
        gallery.Place(i).Data().SetGameNumber(std::to_string(i));
    }
    WriteGalleryFile(dir / "noise.pxk", gallery);
    const std::vector<uint8_t> file = ReadFileBytes(dir / "noise.pxk", kMaxGalleryFileBytes);
    // Over 6 MiB, so the file spans many read pieces.
    ASSERT_GT(file.size(), size_t{6} << 20);
    ExpectSameContent(gallery, ReadGalleryFile(dir / "noise.pxk"));
    const auto errorOf = [&](const std::vector<uint8_t>& bytes) -> std::string {
        WriteFileAtomically(dir / "bad.pxk", bytes);
        try {
            ReadGalleryFile(dir / "bad.pxk");
        } catch (const Error& e) {
            return e.what();
        }
        return "read";
    };

    // The first and the last piece's edges, and a stream cut just before its check sum.
    for (const size_t cut : {size_t{256} << 10, (size_t{256} << 10) + 1, size_t{3} << 20,
                             file.size() - 4, file.size() - 1}) {
        const std::string error = errorOf({file.begin(), file.begin() + static_cast<long>(cut)});
        EXPECT_NE(error.find("обрезан"), std::string::npos) << cut << ": " << error;
    }
    // Every record reads well here; only the check sum at the stream's end tells.
    std::vector<uint8_t> damaged = file;
    // Flipping the last byte damages only the checksum.
    damaged.back() ^= 0x01;
    const std::string error = errorOf(damaged);
    EXPECT_NE(error.find("повреждён"), std::string::npos) << error;
    damaged = file;
    damaged[file.size() / 2] ^= 0x01;
    // A flip in the middle may surface as a BMP, length or stream error, so only the failure
    // itself is checked.
    EXPECT_NE(errorOf(damaged), "read");
}

// A file size limit makes every write past it fail, as a full disk does, even for root.
class FileSizeLimit {
public:
    // Exceeding RLIMIT_FSIZE sends SIGXFSZ, which by default ends the process; ignoring it makes
    // the write return an error instead.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the limit and the handler so later tests write normally.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};

TEST(GallerySave, FailedSaveLeavesThePreviousFileIntact) {
    test::TempDir dir;
    Gallery gallery;
    PutCard(gallery, 0, "1");
    gallery.SaveToFile(dir / "g.pxk");
    const std::vector<uint8_t> before = ReadFileBytes(dir / "g.pxk", 1 << 24);

    for (int i = 1; i < 20; ++i) {
        PutCard(gallery, i, "2");
    }
    {
        // 1000 bytes over the old size; twenty cards need more, so the save must fail partway.
        const FileSizeLimit limit(before.size() + 1000);
        EXPECT_THROW(gallery.SaveToFile(dir / "g.pxk"), Error);
    }
    EXPECT_EQ(ReadFileBytes(dir / "g.pxk", 1 << 24), before);
    // Only g.pxk remains: the failed save left no temporary file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    Gallery back;
    ASSERT_TRUE(back.LoadFromFile(dir / "g.pxk"));
    EXPECT_EQ(back.LastUsedIndex(), 0);
}

// Two windows (or a window and the tool) with one gallery open: the later save used to undo the
// earlier one without a word.
TEST(GallerySave, AFileChangedSinceItWasOpenedIsNotOverwritten) {
    test::TempDir dir;
    const auto path = dir / "g.pxk";
    Gallery first;
    PutCard(first, 0, "1");
    first.SaveToFile(path);
    // A second save from the same object must not count as a change by someone else.
    first.SaveToFile(path);  // its own saves do not count as someone else's

    Gallery second;
    ASSERT_TRUE(second.LoadFromFile(path));
    PutCard(second, 1, "2");
    second.SaveToFile(path);

    PutCard(first, 2, "3");
    // The file no longer matches what first loaded or last saved, so the save throws and the file
    // keeps second's card.
    EXPECT_THROW(first.SaveToFile(path), Error);
    EXPECT_EQ(test::Layout(ReadGalleryFile(path), 0, 2), "1 2 -");
    // The check applies only to the path the gallery came from.
    first.SaveToFile(dir / "copy.pxk");  // another name is still open to it

    // Reloading takes in second's card, so the next save is allowed.
    ASSERT_TRUE(first.LoadFromFile(path));
    PutCard(first, 2, "3");
    first.SaveToFile(path);
    EXPECT_EQ(test::Layout(ReadGalleryFile(path), 0, 2), "1 2 3");
}

// While the tool edits a gallery under its lock, a window's save waits for it and then sees the
// change instead of writing over it.
TEST(GallerySave, ASaveWaitsForTheLockHolder) {
    test::TempDir dir;
    const auto path = dir / "g.pxk";
    Gallery window;
    window.SaveToFile(path);
    // ASSERT_TRUE inside the thread only returns from the lambda.
    std::thread editor([&path] {
        const FileLock lock(path);
        Gallery tool;
        ASSERT_TRUE(tool.LoadFromFile(path));
        // The editor holds the lock for 300 ms, while the main thread starts its save after 100
        // ms, so that save must wait.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        PutCard(tool, 0, "7");
        tool.SaveToFile(path, lock);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    PutCard(window, 1, "8");
    // Once the lock is released the window sees the editor's change and throws rather than
    // overwrite card "7".
    EXPECT_THROW(window.SaveToFile(path), Error);
    editor.join();
    EXPECT_EQ(test::Layout(ReadGalleryFile(path), 0, 1), "7 -");
}

}  // namespace
}  // namespace kw

namespace kw {
namespace {

TEST(GalleryFile, TheTagTellsAGalleryWhateverItsName) {
    const test::TempDir dir;
    // The name ends in .dat yet it is still found by its contents.
    Gallery().SaveToFile(dir / "cards.dat");
    { std::ofstream(dir / "picture.pxk") << "BM not a gallery"; }
    { std::ofstream(dir / "short.pxk") << "PXK"; }
    EXPECT_TRUE(HasGalleryTag(dir / "cards.dat"));
    EXPECT_FALSE(HasGalleryTag(dir / "picture.pxk"));
    // A file shorter than the tag is not a gallery.
    EXPECT_FALSE(HasGalleryTag(dir / "short.pxk"));
    // A missing file gives false, not an exception.
    EXPECT_FALSE(HasGalleryTag(dir / "missing.pxk"));
}

}  // namespace
}  // namespace kw
