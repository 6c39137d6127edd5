/*
 * Tests PictureHistory's stack of picture entries and the QuickScaling steps that run through it.
 * The fixture builds an engine whose change callback records notices and binds QuickScaling to
 * that engine; Open pastes a 400 x 300 card and then clears the notices. The cases cover loading
 * by content, the entry limit and byte budget, dropping the redo tail, range limits on quick-scale
 * settings, step sizes and runs, the Alt wheel preview, failed resizes, an oversized step, and the
 * sizes ResamplePicture returns.
 */
#include "editing/PictureHistory.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "base/Error.h"
#include "base/FileIo.h"
#include "base/TaskControl.h"
#include "codecs/BmpCodec.h"
#include "codecs/JpegEncoder.h"
#include "editing/QuickScaling.h"
#include "tests/JpegTestSupport.h"
#include "tests/ResampleReference.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

// An engine with a 400 x 300 picture pasted, recording its notifications.
struct EngineFixture : ::testing::Test {
    // Declared before engine, whose callback appends here, so the vector exists before any notice
    // can arrive.
    std::vector<PictureChange> notices;
    PictureHistory engine{[this](PictureChange change) { notices.push_back(change); }};
    // Holds the engine by reference, which is why it is declared after it.
    QuickScaling quick{engine};
    Bitmap24 opened = test::MakeCardPicture(400, 300);

    void Open() {
        engine.PastePicture(opened);
        // Cleared after the paste so that each test sees only the notices of its own steps.
        notices.clear();
    }
    std::pair<int, int> Size() const {
        return {engine.Current().Width(), engine.Current().Height()};
    }
    // A 3 x 2 picture filled with (n, 0, 0), so each n gives different pixels.
    Bitmap24 Edit(int n) {
        Bitmap24 b(3, 2);
        b.Fill(uint8_t(n), 0, 0);
        return b;
    }
};

TEST_F(EngineFixture, StartsWithOneEmptyEntry) {
    EXPECT_EQ(engine.HistoryCount(), 1);
    EXPECT_TRUE(engine.Current().Empty());
    EXPECT_FALSE(engine.CanUndo());
    EXPECT_FALSE(engine.CanRedo());
    EXPECT_FALSE(engine.PictureLoaded());
    // Quick steps do nothing before a picture is there.
    EXPECT_FALSE(quick.QuickScale(true));
    EXPECT_EQ(engine.HistoryCount(), 1);
    EXPECT_TRUE(notices.empty());
}

TEST_F(EngineFixture, LoadsByContentAndFailsWithoutChange) {
    const test::TempDir dir;
    // The BMP is named .jpg and the JPEG below is named .bmp, so loading must go by content, not
    // by extension.
    WriteBmpFile(dir / "bmp-named.jpg", opened);
    engine.LoadPicture(dir / "bmp-named.jpg");
    EXPECT_TRUE(engine.Source().SamePixels(opened));
    EXPECT_EQ(notices, (std::vector{PictureChange::NewPicture}));

    JpegEncoder writer(&opened);
    const std::vector<uint8_t> jpeg = writer.GetJpegStream();
    WriteFileAtomically(dir / "jpeg-named.bmp", jpeg);
    engine.LoadPicture(dir / "jpeg-named.bmp");
    EXPECT_EQ(engine.Current().Width(), 400);
    engine.PushPicture(Edit(1));

    // Kept to show that each failed load or paste below leaves the source, the history and the
    // notices as they were.
    const Bitmap24 source = engine.Source();
    notices.clear();
    const std::vector<uint8_t> junk = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
    WriteFileAtomically(dir / "junk.bmp", junk);
    for (const auto& bad : {dir / "junk.bmp", dir / "missing.jpg"}) {
        EXPECT_THROW(engine.LoadPicture(bad), Error) << bad;
    }
    EXPECT_THROW(engine.PastePicture(std::span<const uint8_t>(junk)), Error);
    EXPECT_THROW(engine.PastePicture(Bitmap24()), Error);
    EXPECT_TRUE(engine.Source().SamePixels(source));
    EXPECT_EQ(engine.HistoryCount(), 2);
    EXPECT_TRUE(engine.Current().SamePixels(Edit(1)));
    EXPECT_TRUE(notices.empty());

    // A good paste replaces the whole history with a single entry.
    engine.PastePicture(std::span<const uint8_t>(jpeg));
    EXPECT_EQ(engine.HistoryCount(), 1);
    EXPECT_EQ(notices, (std::vector{PictureChange::NewPicture}));
}

TEST_F(EngineFixture, TwentyOneEditsKeepTwentyUndos) {
    Open();
    for (int n = 1; n <= 21; ++n) {
        // The opened picture plus 21 edits make 22 entries. The oldest is dropped, leaving
        // MaxHistory, which the 20 undos show to be 21.
        engine.PushPicture(Edit(n));
    }
    EXPECT_EQ(engine.HistoryCount(), PictureHistory::MaxHistory);
    EXPECT_EQ(notices.size(), 21u);
    int undos = 0;
    while (engine.CanUndo()) {
        engine.Undo();
        ++undos;
    }
    EXPECT_EQ(undos, 20);
    // The opened picture dropped out with the 22nd entry; Reset still reaches it.
    EXPECT_TRUE(engine.Current().SamePixels(Edit(1)));
    engine.Reset();
    EXPECT_TRUE(engine.Current().SamePixels(opened));
    EXPECT_FALSE(engine.CanUndo());
    EXPECT_FALSE(engine.CanRedo());
}

// The history used to hold 21 whole copies whatever their size: 1.5 GB for a 24-megapixel photo.
TEST(PictureHistoryBudget, ALargePictureKeepsItsStepsWithinTheBudget) {
    PictureHistory engine;
    Bitmap24 large(3000, 2000);  // 18 MB a copy
    engine.PastePicture(large);
    // Each copy is 3000 * 2000 * 3 = 18,000,000 bytes and the budget is 104,857,600. Five entries
    // take 90 MB and a sixth would exceed the budget, so five remain.
    engine.SetBudget(size_t{100} << 20);
    for (int n = 1; n <= 20; ++n) {
        // Changing one byte makes each pushed picture different.
        large.Row(0)[0] = static_cast<uint8_t>(n);
        engine.PushPicture(large);
        ASSERT_LE(engine.HistoryBytes(), size_t{100} << 20) << n;
    }
    EXPECT_EQ(engine.HistoryCount(), 5);
    EXPECT_EQ(engine.Current().Row(0)[0], 20);
    engine.Undo();
    EXPECT_EQ(engine.Current().Row(0)[0], 19);

    // However small the budget, one step back is kept.
    engine.SetBudget(1);
    engine.PushPicture(large);
    EXPECT_EQ(engine.HistoryCount(), 2);
    EXPECT_TRUE(engine.CanUndo());
    EXPECT_GE(PictureHistory::DefaultBudget(), size_t{512} << 20);
}

TEST_F(EngineFixture, AnEditAfterUndoDropsTheRedoTail) {
    Open();
    for (int n = 1; n <= 3; ++n) {
        engine.PushPicture(Edit(n));
    }
    engine.Undo();
    engine.Undo();
    EXPECT_TRUE(engine.CanRedo());
    // Before this edit there are four entries with Edit(1) current. The new edit drops Edit(2) and
    // Edit(3), leaving the opened picture, Edit(1) and Edit(9).
    engine.PushPicture(Edit(9));
    EXPECT_FALSE(engine.CanRedo());
    EXPECT_EQ(engine.HistoryCount(), 3);
    engine.Undo();
    EXPECT_TRUE(engine.Current().SamePixels(Edit(1)));
}

TEST(QuickScaleSettings, HandEditedValuesAreBroughtIntoRange) {
    struct Case {
        int multiplier, filter, limitedMultiplier;
        ResizeMethod limitedFilter;
    };
    // The filter as the settings file gives it: a method's number, or any other.
    for (const Case c :
         {Case{0, -1, 1, ResizeMethod::Lanczos3}, Case{21, 10, 20, ResizeMethod::Lanczos3},
          Case{7, 0, 7, ResizeMethod::Box}, Case{20, 9, 20, ResizeMethod::Bicubic}}) {
        QuickScaleSettings settings;
        settings.Multiplier = c.multiplier;
        settings.Filter = static_cast<ResizeMethod>(c.filter);
        // Multipliers are clamped to 1 through 20. Filter numbers -1 and 10 end as Lanczos3, while
        // 0 and 9 keep the methods they name.
        settings.Limit();
        EXPECT_EQ(settings.Multiplier, c.limitedMultiplier);
        EXPECT_EQ(settings.Filter, c.limitedFilter);
    }
}

TEST_F(EngineFixture, QuickStepSizes) {
    struct Case {
        bool perCent;
        std::vector<bool> steps;  // true: grow
        int width, height;
    };
    // Height follows width in the opened 4:3 aspect: 408 * 3 / 4 = 306, while 402 * 3 / 4 = 301.5
    // and 398 * 3 / 4 = 298.5 are each rounded to even.
    const Case cases[] = {
        {true, {true}, 408, 306},         // c = 407.84
        {true, {false}, 392, 294},        // c = 392.16
        {true, {true, false}, 400, 300},  // c = 400.15
        {false, {true}, 402, 302},        // 301.5 rounds to the even 302
        {false, {false}, 398, 298},       // 298.5 rounds to the even 298
    };
    for (const Case& c : cases) {
        Open();
        quick.Settings().PerCent = c.perCent;
        for (bool grow : c.steps) {
            EXPECT_TRUE(quick.QuickScale(grow));
        }
        EXPECT_EQ(Size(), std::make_pair(c.width, c.height));
        // However many steps, one entry; one Undo returns to the opened picture.
        EXPECT_EQ(engine.HistoryCount(), 2);
        engine.Undo();
        EXPECT_TRUE(engine.Current().SamePixels(opened));
    }
}

TEST_F(EngineFixture, QuickStepsTakeTheAspectFromTheSourceAndResampleThePictureBeforeTheRun) {
    Open();
    // The current picture is 400 x 100, yet the step gives 402 x 302, because the aspect comes
    // from the 400 x 300 source.
    engine.ResizeTo(400, 100, false, ResizeMethod::Mitchell);
    quick.Settings().PerCent = false;
    quick.QuickScale(true);
    EXPECT_EQ(Size(), std::make_pair(402, 302));

    Open();
    for (int n = 0; n < 5; ++n) {
        quick.QuickScale(true);
    }
    const auto [w, h] = Size();
    // Resampled once from the opened picture, not five times over.
    EXPECT_TRUE(engine.Current().SamePixels(ResamplePicture(opened, w, h, ResizeMethod::Lanczos3)));
    const Bitmap24 fifth = engine.Current();
    engine.Undo();
    EXPECT_TRUE(engine.Current().SamePixels(opened));
    engine.Redo();
    EXPECT_TRUE(engine.Current().SamePixels(fifth));
    // Undo ended the run: the next step starts a new entry.
    quick.QuickScale(true);
    // The entries are the opened picture, the fifth step and the new run.
    EXPECT_EQ(engine.HistoryCount(), 3);
}

TEST_F(EngineFixture, AltWheelPreviewsFastThenResamplesOnceOnRelease) {
    Open();
    // Without Alt, the wheel returns a scroll amount and leaves the picture alone.
    EXPECT_EQ(quick.Wheel(false), 25);  // no Alt: scrolls
    EXPECT_EQ(quick.Wheel(true), -25);
    EXPECT_EQ(engine.HistoryCount(), 1);

    EXPECT_FALSE(quick.Key(false, true, false));
    for (int n = 0; n < 3; ++n) {
        // With Alt, each notch returns 0 and previews the size by fast stretch from the opened
        // picture.
        EXPECT_EQ(quick.Wheel(true), 0);
    }
    const auto [w, h] = Size();
    EXPECT_TRUE(
        engine.Current().SamePixels(ResamplePicture(opened, w, h, ResizeMethod::FastStretch)));
    EXPECT_TRUE(quick.Key(true, false, false));  // the Alt release is swallowed
    EXPECT_EQ(Size(), std::make_pair(w, h));
    // The release resamples the same size with Lanczos3 and leaves a single entry for the whole
    // run.
    EXPECT_TRUE(engine.Current().SamePixels(ResamplePicture(opened, w, h, ResizeMethod::Lanczos3)));
    EXPECT_EQ(engine.HistoryCount(), 2);
    EXPECT_FALSE(quick.ScaledWhileAltHeld());

    // An F4 step with Alt down stays a fast stretch and the release resamples nothing.
    quick.SetAltHeld(true);
    quick.QuickScale(true);
    const Bitmap24 preview = engine.Current();
    EXPECT_FALSE(quick.Key(true, false, false));
    EXPECT_TRUE(engine.Current().SamePixels(preview));
}

TEST_F(EngineFixture, FailedResizesChangeNothing) {
    // The empty engine: nothing to resample.
    try {
        engine.ResizeTo(10, 10, false, ResizeMethod::Lanczos3);
        FAIL();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Source bitmap too small");
    }
    EXPECT_EQ(engine.HistoryCount(), 1);
    Open();
    // Method number 10, width 0 and a progress callback returning false all fail; the last one
    // throws Cancelled.
    EXPECT_THROW(engine.ResizeTo(10, 10, false, static_cast<ResizeMethod>(10)), Error);
    EXPECT_THROW(engine.ResizeTo(0, 10, false, ResizeMethod::Box), Error);
    TaskControl cancel;
    cancel.OnProgress = [](int) { return false; };
    EXPECT_THROW(engine.ResizeTo(200, 150, false, ResizeMethod::Lanczos3, &cancel), Cancelled);
    // None of these added an entry, changed the picture or sent a notice.
    EXPECT_EQ(engine.HistoryCount(), 1);
    EXPECT_TRUE(engine.Current().SamePixels(opened));
    EXPECT_TRUE(notices.empty());
}

// A tall, thin source and a wide, flat picture: the step's height, 20002 x 120000, is more
// than an int holds; it used to reach the resize as a negative size.
TEST_F(EngineFixture, AQuickStepPastTheSizeLimitIsRefusedAsTooLarge) {
    engine.PastePicture(Bitmap24(1, 120000));
    engine.ResizeTo(20000, 1, false, ResizeMethod::FastStretch);
    quick.Settings().PerCent = false;
    try {
        // 20002 * 120000 = 2,400,240,000, above the int maximum of 2,147,483,647.
        quick.QuickScale(true);
        FAIL();
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("слишком велико"), std::string::npos) << e.what();
    }
    // The refused step leaves the 20000 x 1 picture in place.
    EXPECT_EQ(Size(), std::make_pair(20000, 1));
}

TEST(ResamplePicture, EveryMethodGivesTheAskedSize) {
    const Bitmap24 src = reference::Noise(41, 29, 5);
    // Numbers -1 through 9 each name a method, while -2 and 10 name none. Each method is asked for
    // a larger size, a smaller one and 1 x 1.
    for (int number = -1; number <= 9; ++number) {
        const ResizeMethod method = *ResizeMethodOf(number);
        for (const auto [w, h] : {std::pair{83, 61}, std::pair{20, 14}, std::pair{1, 1}}) {
            const Bitmap24 out = ResamplePicture(src, w, h, method);
            EXPECT_EQ(out.Width(), w) << number;
            EXPECT_EQ(out.Height(), h) << number;
        }
    }
    EXPECT_FALSE(ResizeMethodOf(-2));
    EXPECT_FALSE(ResizeMethodOf(10));
}

}  // namespace
}  // namespace kw
