/*
 * Tests filling a gallery from a folder. The fixture writes pictures in several formats and sizes
 * together with a text file, a broken PNG, a hidden file and a directory named like a picture.
 * FillGallery must place readable pictures in free places in natural name order and report skipped
 * and unreadable files in the summary. Exact-size pictures go in unchanged, and the rest are
 * compared with AutoCard's crop. Further tests cover a full gallery, cancellation through
 * TaskControl, a missing folder, NameBefore ordering and turning file names into game names.
 */
#include "fill/GalleryFill.h"

#include <gtest/gtest.h>

#include <fstream>

#include "base/TaskControl.h"
#include "codecs/BmpCodec.h"
#include "codecs/JpegEncoder.h"
#include "codecs/PictureFile.h"
#include "editing/AutoFrame.h"
#include "fill/FolderPictures.h"
#include "tests/GalleryTestSupport.h"
#include "tests/PictureFormatWriters.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

void WriteJpeg(const fs::path& file, const Bitmap24& picture) {
    JpegEncoder encoder;
    SaveJpegFile(encoder, picture, "", 90, file, 0);
}

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

test::RgbaPicture RgbaOf(const Bitmap24& picture) {
    test::RgbaPicture out{picture.Width(), picture.Height(), {}};
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const uint8_t* p = picture.Row(y) + 3 * x;
            // Reverses the three stored bytes of each pixel and adds an opaque alpha of 255.
            out.pixels.push_back({p[2], p[1], p[0], 255});
        }
    }
    return out;
}

// A picture of few colours, as a GIF holds: blocks of 10 x 10 in eight shades.
test::RgbaPicture Blocks(int width, int height) {
    test::RgbaPicture out{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // For x=25, y=13: (2 + 3*1) % 8 = 5, giving shade 160 and a second channel of 95.
            const auto shade = static_cast<uint8_t>(32 * ((x / 10 + 3 * (y / 10)) % 8));
            out.pixels.push_back({shade, static_cast<uint8_t>(255 - shade), 90, 255});
        }
    }
    return out;
}

// The card picture a file becomes when it is not of the card's size.
Bitmap24 AutoCard(const fs::path& file) {
    const Bitmap24 picture = ReadPictureFile(file);
    // Repeats the fill's path for pictures of another size, so pixels can be compared exactly.
    return AutoFramedCrop(picture, FindAutoFrame(picture), ResizeMethod::Lanczos3);
}

std::vector<std::string> Names(const std::vector<FillSummary::Left>& files) {
    std::vector<std::string> names;
    for (const auto& file : files) {
        // Joined as "name: reason" so whole lists compare in one EXPECT.
        names.push_back(file.Name + ": " + file.Reason);
    }
    return names;
}

class GalleryFillTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Name order puts b2 before b10; hidden files and folders are not looked at.
        WriteJpeg(dir / "b10 Photo.jpg", test::MakeCardPicture(400, 300, 7));
        WriteBmpFile(dir / "b2 Exact.bmp", test::MakeCardPicture(126, 168, 3));
        WriteJpeg(dir / "c.JPEG", test::MakeCardPicture(150, 500, 9));
        WriteText(dir / "a notes.txt", "not a picture");
        WriteText(dir / "broken.png", "\x89PNG\r\n\x1a\n but nothing after");
        WriteJpeg(dir / ".hidden.jpg", test::MakeCardPicture(200, 200, 2));
        // A card-sized WebP is expected back with exactly its pixels; the GIF is smaller than a
        // card and is framed.
        test::WritePng(dir / "d.png", RgbaOf(test::MakeCardPicture(300, 400, 4)),
                       test::PngLayout::Rgb, 8, false);
        test::WriteWebp(dir / "e.webp", RgbaOf(test::MakeCardPicture(126, 168, 5)), true);
        test::WriteGif(dir / "f small.gif", Blocks(60, 50));
        // A directory with a picture extension must not be counted in any list.
        fs::create_directory(dir / "sub.jpg");
    }

    TempDir dir;
};

TEST_F(GalleryFillTest, PicturesGoInNameOrderIntoTheFreePlacesFromTheGivenOne) {
    Gallery gallery;
    test::PutCard(gallery, 1, "LOCK").Data().SetLocked(true);
    test::PutCard(gallery, 3, "USED");
    FillOptions options;
    options.NamesFromFiles = true;
    options.From = 1;

    const FillSummary summary = FillGallery(gallery, dir.Path(), options);

    // Six pictures: hidden files, the directory, the text file and the broken PNG are not among
    // them.
    ASSERT_EQ(summary.Cards.size(), 6u);
    EXPECT_EQ(summary.Cards[0].Name, "b2 Exact.bmp");
    // Place 1 is locked and place 3 used, so filling from 1 gives places 2, 4, 5, 6, 7, 8.
    EXPECT_EQ(summary.Cards[0].Place, 2);
    EXPECT_EQ(summary.Cards[1].Name, "b10 Photo.jpg");
    EXPECT_EQ(summary.Cards[1].Place, 4);
    EXPECT_EQ(summary.Cards[2].Name, "c.JPEG");
    EXPECT_EQ(summary.Cards[2].Place, 5);
    EXPECT_EQ(summary.Cards[5].Name, "f small.gif");
    EXPECT_EQ(summary.Cards[5].Place, 8);
    // Only the text file is skipped as no picture; broken.png has a picture extension, so it
    // counts as unreadable instead.
    EXPECT_EQ(Names(summary.Skipped), std::vector<std::string>{"a notes.txt: не рисунок"});
    ASSERT_EQ(summary.Unreadable.size(), 1u);
    EXPECT_EQ(summary.Unreadable[0].Name, "broken.png");
    EXPECT_FALSE(summary.Unreadable[0].Reason.empty());

    // A picture of the card's size goes in as it is; the others as the automatic frame makes
    // them, whatever order the two workers finished in.
    EXPECT_TRUE(gallery.Place(2).Picture().SamePixels(test::MakeCardPicture(126, 168, 3)));
    EXPECT_TRUE(gallery.Place(4).Picture().SamePixels(AutoCard(dir / "b10 Photo.jpg")));
    EXPECT_TRUE(gallery.Place(5).Picture().SamePixels(AutoCard(dir / "c.JPEG")));
    EXPECT_TRUE(gallery.Place(6).Picture().SamePixels(AutoCard(dir / "d.png")));
    EXPECT_TRUE(gallery.Place(7).Picture().SamePixels(test::MakeCardPicture(126, 168, 5)));
    EXPECT_TRUE(gallery.Place(8).Picture().SamePixels(AutoCard(dir / "f small.gif")));
    // The extension is cut off to make the game name.
    EXPECT_EQ(gallery.Place(2).Data().GameName(), "b2 Exact");
    EXPECT_EQ(gallery.Place(5).Data().GameName(), "c");
    // Place 0 lies before From and place 9 after the last picture, so both stay free.
    for (const int free : {0, 9}) {
        EXPECT_FALSE(gallery.Place(free).Used()) << free;
    }
    // The locked card keeps its data.
    EXPECT_EQ(gallery.Place(1).Data().GameName(), "Game LOCK");
}

TEST_F(GalleryFillTest, AFullGalleryTakesWhatFitsAndSkipsTheRest) {
    Gallery gallery;
    for (int i = 0; i < Gallery::kPlaces; ++i) {
        if (i != 40) {
            test::PutCard(gallery, i, "X");
        }
    }
    // Default options: filling starts at place 0 and game names stay empty.
    const FillSummary summary = FillGallery(gallery, dir.Path(), {});
    ASSERT_EQ(summary.Cards.size(), 1u);
    // b2 Exact.bmp is first of the pictures by name, so it takes the one free place; the text
    // shows it as #41.
    EXPECT_EQ(summary.Cards[0].Place, 40);
    EXPECT_EQ(gallery.Place(40).Data().GameName(), "");
    EXPECT_EQ(
        Names(summary.Skipped),
        (std::vector<std::string>{"a notes.txt: не рисунок", "b10 Photo.jpg: нет места",
                                  "broken.png: нет места", "c.JPEG: нет места", "d.png: нет места",
                                  "e.webp: нет места", "f small.gif: нет места"}));
    EXPECT_EQ(FillSummaryCounts(summary), "Добавлено: 1\nПропущено: 7\nНе прочитано: 0");
    EXPECT_EQ(FillSummaryText(summary),
              "Добавлено: 1\nПропущено: 7\nНе прочитано: 0\n\n"
              "Добавлены:\nb2 Exact.bmp → #41\n\n"
              "Пропущены:\na notes.txt: не рисунок\nb10 Photo.jpg: нет места\n"
              "broken.png: нет места\nc.JPEG: нет места\nd.png: нет места\n"
              "e.webp: нет места\nf small.gif: нет места");
}

TEST_F(GalleryFillTest, ACancelledFillOrAMissingFolderLeavesTheGalleryAsItWas) {
    Gallery gallery;
    test::PutCard(gallery, 0, "KEEP");
    TaskControl control;
    int reports = 0;
    // Returning false at the third report cancels; FillGallery then throws Cancelled with the
    // gallery unchanged.
    control.OnProgress = [&reports](int) { return ++reports < 3; };
    EXPECT_THROW(FillGallery(gallery, dir.Path(), {}, &control), Cancelled);
    EXPECT_EQ(gallery.FirstFreeIndex(), 1);
    EXPECT_EQ(gallery.LastUsedIndex(), 0);

    // A missing folder throws, and again no card is added.
    EXPECT_NE(test::ErrorOf([&] { FillGallery(gallery, dir / "missing", {}); }), "(no error)");
    EXPECT_EQ(gallery.LastUsedIndex(), 0);
}

TEST(FolderPictures, NamesSortAsAFileManagerShowsThem) {
    const std::pair<const char*, const char*> before[] = {
        {"img2.png", "img10.png"},
        {"img02.png", "img10.png"},
        {"Apple.jpg", "banana.jpg"},
        {"a.jpg", "a1.jpg"},
        {"x9y2", "x9y10"},
        {"IMG.jpg", "img.jpg"},
        {"007", "7"},
    };
    for (const auto& [a, b] : before) {
        // Each pair is checked both ways, so ties between the two names are ruled out.
        EXPECT_TRUE(NameBefore(a, b)) << a << " < " << b;
        EXPECT_FALSE(NameBefore(b, a)) << b << " !< " << a;
    }
}

TEST(FolderPictures, FileNamesBecomeGameNamesTheCardCanHold) {
    const std::pair<const char*, std::string> cases[] = {
        {"Super Game 2.png", "Super Game 2"},
        {"Игра.jpg", "\xC8\xE3\xF0\xE0"},
        {"star \xE2\x98\x85 run.gif", "star ? run"},
        {"bad \xFF byte.bmp", "bad ? byte"},
        {"0123456789012345678901234567890123456789.webp", "01234567890123456789012345678901"},
        {"archive.tar.gz", "archive.tar"},
    };
    for (const auto& [file, name] : cases) {
        EXPECT_EQ(GameNameFromFile(file), name) << file;
    }
    EXPECT_TRUE(HasPictureExtension("a.TIFF"));
    EXPECT_TRUE(HasPictureExtension("a.webp"));
    EXPECT_FALSE(HasPictureExtension("a.txt"));
    // A bare "jpg" has no extension, so it is not a picture.
    EXPECT_FALSE(HasPictureExtension("jpg"));
}

}  // namespace
}  // namespace kw
