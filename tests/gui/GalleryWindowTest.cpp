/*
 * Exercises the standalone gallery window with real mouse, key, clipboard and drag-and-drop input.
 * The tests cover grid layout, Ctrl+click toggles, drags that move cards or copy their texts,
 * scrolling and keyboard navigation, the card commands, import and paste, save questions, failed
 * saves, undo and redo, and selections. The fixture shows the window at a fixed size and fills
 * places with cards whose shade is the index plus one. ShadeAt reads that shade back, so a test
 * can follow where each card went. Questions, file choices and dialogs are answered from a
 * ScriptedPrompts script, whose record of what was asked many tests check.
 */
#include <sys/resource.h>

#include <csignal>
#include <fstream>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

#include "app/gallery/GalleryPlaceImage.h"
#include "app/gallery/GalleryWindow.h"
#include "app/widgets/QtBitmap.h"
#include "app/widgets/ScrollBox.h"
#include "base/Cp1251.h"
#include "base/FileIo.h"
#include "card/CardComposer.h"
#include "gallery/GalleryFile.h"
#include "gallery/GalleryView.h"
#include "tests/gui/GalleryTestSupport.h"
#include "tests/gui/GuiTestSupport.h"

namespace kw {
namespace {

// Title lookup handed to the window: game 4711 gets one name, any other number another, both
// CP1251 with trailing spaces.
std::string Title(std::string_view id, bool) {
    return cp1251::FromUtf8(id == "4711" ? "Star Pilots  " : "Неизвестная игра  ");
}

class GalleryWindowTest : public test::GuiTest {
protected:
    GalleryWindowTest() { gallery.SetPrompts(prompts.Prompts()); }

    // Width 674 gives five columns at the default spacing. The window is activated because its
    // commands run only while it is active.
    void Show(int width = 674) {
        gallery.resize(width, 498);
        gallery.show();
        QApplication::setActiveWindow(&gallery);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&gallery));
        QApplication::processEvents();
    }
    // Cards in the given places, each of its own shade (the place number).
    void Fill(std::initializer_list<int> places) {
        for (const int i : places) {
            gallery.Model().Place(i).Place(test::CardPicture(static_cast<uint8_t>(i + 1)));
            gallery.Model().Place(i).Data().SetGameNumber("4711");
        }
        gallery.Refresh();
    }
    int ShadeAt(int index) {
        const GalleryPlace& card = gallery.Model().Place(index);
        // Reads the first byte of the top row, which holds the shade given to CardPicture; a free
        // place reads 0.
        return card.Used() ? card.Picture().Row(0)[0] : 0;
    }
    GalleryPlaceImage* Place(int index) { return gallery.PlaceImage(index); }
    // The first 2-pixel move starts the drag from the pressed card before the pointer reaches the
    // target; the same card point is used at both ends.
    void Drag(int from, int to, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mousePress(Place(from), Qt::LeftButton, modifiers, {60, 80});
        QTest::mouseMove(Place(from), {62, 82});
        QTest::mouseMove(Place(to), {60, 80});
        QTest::mouseRelease(Place(to), Qt::LeftButton, modifiers, {60, 80});
        QApplication::processEvents();
    }
    void Trigger(const char* action) {
        gallery.Action(action)->trigger();
        QApplication::processEvents();
    }
    QString SaveGalleryFile(const std::string& name) {
        const QString file = QString::fromStdString((dir / name).string());
        gallery.Model().SaveToFile(file.toStdString());
        return file;
    }

    test::ScriptedPrompts prompts;
    GalleryWindow gallery{nullptr, Title};
};

TEST_F(GalleryWindowTest, LayoutSharesTheFreeWidthBetweenColumnsAndEdges) {
    struct Case {
        int width, spacingH, spacingV;
        QPoint first, second;
        int columns;
    };
    // W = width - 20; columns = W div (SH + 126); gap = (W - columns * 126) div (columns + 1).
    const Case cases[] = {
        {674, 4, 4, {4, 4}, {134, 4}, 5},
        {674, 32, 32, {30, 32}, {186, 32}, 4},
        {420, 4, 4, {5, 4}, {136, 4}, 3},
        {420, 32, 10, {49, 10}, {224, 10}, 2},
    };
    // First case worked through: W = 654, 654 div 130 = 5 columns, gap (654 - 630) div 6 = 4, so
    // index 1 sits at x 4 + 126 + 4 = 134. With spacing 32: 654 div 158 = 4 columns, gap (654 -
    // 504) div 5 = 30, index 1 at 186. The top edge is the vertical spacing.
    Show();
    for (const Case& c : cases) {
        gallery.resize(c.width, 498);
        gallery.SetSpacingH(c.spacingH);
        gallery.SetSpacingV(c.spacingV);
        QApplication::processEvents();
        // The scroll area takes the whole window width, which the formula's W depends on.
        ASSERT_EQ(gallery.PlaceScroll().width(), c.width);
        EXPECT_EQ(Place(0)->pos(), c.first) << c.width << " " << c.spacingH;
        EXPECT_EQ(Place(1)->pos(), c.second) << c.width << " " << c.spacingH;
        // The next row starts one card height plus the vertical spacing lower, back in the first
        // column.
        EXPECT_EQ(Place(c.columns)->pos(), QPoint(c.first.x(), c.first.y() + c.spacingV + 168));
        // The lock glyph sits at a fixed (9, 11) from its card.
        EXPECT_EQ(gallery.LockGlyph(1)->pos(), c.second + QPoint(9, 11));
    }
    // The range covers the last row plus a margin of 4.
    const int rows = (99 + 1) / 2;
    const QScrollBar* bar = gallery.PlaceScroll().verticalScrollBar();
    // Maximum plus viewport height is the content height: 50 × 178 + 4 = 8904.
    EXPECT_EQ(bar->maximum() + gallery.PlaceScroll().viewport()->height(), rows * (10 + 168) + 4);
}

TEST_F(GalleryWindowTest, CtrlClickTogglesTheLockOrTheLightUnderThePoint) {
    Show();
    // The title shows the set name and the counts; each toggle below adds the changed asterisk.
    gallery.Model().Params().SetSetName("SQ");
    Fill({0});
    EXPECT_EQ(gallery.windowTitle(), QStringLiteral("Галерея [SQ] (1+0+0=1)"));
    struct Case {
        QPoint at;
        std::function<bool(const GalleryCardData&)> flag;
    };
    // Card points: the frame near the left edge, the set and card-number lights split between x 63
    // and 64 at y 160, the caption near the top, and the lock near the bottom right.
    const Case cases[] = {
        {{5, 80}, [](const GalleryCardData& d) { return d.FrameLight(); }},
        {{63, 160}, [](const GalleryCardData& d) { return d.SetLight(); }},
        {{64, 160}, [](const GalleryCardData& d) { return d.CardNumberLight(); }},
        {{60, 9}, [](const GalleryCardData& d) { return d.CaptionLight(); }},
        {{116, 158}, [](const GalleryCardData& d) { return d.Locked(); }},
    };
    const GalleryCardData& data = gallery.Model().Place(0).Data();
    for (const Case& c : cases) {
        const QImage before = Place(0)->Picture();
        QTest::mouseClick(Place(0), Qt::LeftButton, Qt::ControlModifier, c.at);
        EXPECT_TRUE(c.flag(data)) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(gallery.windowTitle(), QStringLiteral("Галерея [SQ] (1+0+0=1) *"));
        // Each light redraws the card, so its picture must differ; after the lock case the check
        // is skipped because the lock shows as a separate glyph.
        if (c.flag(data) && !data.Locked()) {
            EXPECT_NE(Place(0)->Picture(), before) << "the card is drawn again";
        }
    }
    EXPECT_FALSE(gallery.LockGlyph(0)->isHidden());
    // A Ctrl+click at (50, 50) toggles the lock back off and hides the glyph.
    QTest::mouseClick(Place(0), Qt::LeftButton, Qt::ControlModifier, {50, 50});
    EXPECT_TRUE(gallery.LockGlyph(0)->isHidden());

    // A free place has nothing to toggle.
    gallery.SetChanged(false);
    // On a free place a Ctrl+click changes nothing and leaves the changed mark clear.
    QTest::mouseClick(Place(1), Qt::LeftButton, Qt::ControlModifier, {50, 50});
    EXPECT_FALSE(gallery.Changed());
    EXPECT_FALSE(gallery.Model().Place(1).Used());
}

TEST_F(GalleryWindowTest, DragMovesACardPastLockedCardsAndRefusesLockedOnes) {
    Show();
    Fill({0, 1, 2, 3, 4});
    gallery.Model().Place(2).Data().SetLocked(true);
    gallery.UpdateLockGlyphs();

    // Card 1 to place 5: cards 2, 4, 5 move up by one, the locked card 3 stays.
    Drag(0, 4);
    // Shades by index after the move: 2, 4, 3 (locked, unmoved), 5, 1.
    EXPECT_EQ(ShadeAt(0), 2);
    EXPECT_EQ(ShadeAt(1), 4);
    EXPECT_EQ(ShadeAt(2), 3);
    EXPECT_EQ(ShadeAt(3), 5);
    EXPECT_EQ(ShadeAt(4), 1);
    EXPECT_TRUE(gallery.Changed());
    // The moved card is redrawn from its new place's data: the pixel at its centre matches a
    // composition of index 4 made straight from the model.
    EXPECT_EQ(Place(4)->Picture().pixel(63, 84), ToQImage([&] {
                                                     CardComposer composer;
                                                     ComposePlace(composer, gallery.Model(), 4);
                                                     return composer.ComposedCard();
                                                 }())
                                                     .pixel(63, 84));
    // The tooltip follows the card to its new number, #05.
    EXPECT_TRUE(Place(4)->toolTip().startsWith(QStringLiteral("#05\nStar Pilots")));

    gallery.SetChanged(false);
    // None of these drags changes anything: a locked target, a locked source without Alt, a drop
    // on the source itself.
    Drag(0, 2);  // onto the locked card
    Drag(2, 0);  // the locked card itself, without Alt
    Drag(0, 0);  // onto itself
    EXPECT_EQ(ShadeAt(0), 2);
    EXPECT_EQ(ShadeAt(2), 3);
    EXPECT_FALSE(gallery.Changed());

    // A free place takes a moved card.
    Drag(4, 10);
    // The card at index 4 moves into free index 10 and nothing else shifts.
    EXPECT_EQ(ShadeAt(10), 1);
    EXPECT_FALSE(gallery.Model().Place(4).Used());
}

TEST_F(GalleryWindowTest, AltDragCopiesTheTextsOntoUsedCardsOnly) {
    Show();
    Fill({0, 1});
    GalleryCardData& source = gallery.Model().Place(0).Data();
    source.SetGameName("Ace");
    source.SetCaptionLight(true);
    source.SetCardType(CardKind::Unique);
    source.SetLocked(true);  // locked cards may be copied from with Alt
    gallery.Refresh();

    Drag(0, 1, Qt::AltModifier);
    const GalleryPlace& target = gallery.Model().Place(1);
    EXPECT_EQ(target.Data().GameName(), "Ace");
    EXPECT_TRUE(target.Data().CaptionLight());
    // The source's Unique type is not copied while its name and caption light are, so the target's
    // type byte stays 0.
    EXPECT_EQ(target.Data().CardTypeByte(), 0) << "the type stays";
    EXPECT_EQ(ShadeAt(1), 2) << "the picture stays";
    EXPECT_TRUE(gallery.Changed());

    Drag(0, 5, Qt::AltModifier);  // a free place takes no copy
    EXPECT_FALSE(gallery.Model().Place(5).Used());
    Drag(0, 5);  // nor does a locked card move without Alt
    EXPECT_EQ(ShadeAt(0), 1);
}

// The menu commands do what Alt+drag does, for desktops whose window manager takes Alt+drag.
TEST_F(GalleryWindowTest, CopyAndPasteTheLookLikeAnAltDrag) {
    Show();
    Fill({0, 1, 2});
    GalleryCardData& source = gallery.Model().Place(0).Data();
    source.SetGameName("Ace");
    source.SetFrameLight(true);
    source.SetCardType(CardKind::Unique);
    gallery.Model().Place(2).Data().SetLocked(true);
    gallery.Refresh();
    // Both look commands need a current card, which a right press sets.
    for (const char* name : {"ActionCopyLook", "ActionPasteLook"}) {
        EXPECT_FALSE(gallery.Action(name)->isEnabled()) << name << ": no current card yet";
    }

    QTest::mousePress(Place(0), Qt::RightButton, {}, {5, 5});
    EXPECT_TRUE(gallery.Action("ActionCopyLook")->isEnabled());
    EXPECT_FALSE(gallery.Action("ActionPasteLook")->isEnabled()) << "nothing copied yet";
    Trigger("ActionCopyLook");
    // A change to the source after the copy must not reach what is pasted.
    source.SetGameName("Later");       // the copy is what the card looked like then
    for (const int target : {1, 2}) {  // a locked card takes the look too, as with Alt+drag
        QTest::mousePress(Place(target), Qt::RightButton, {}, {5, 5});
        ASSERT_TRUE(gallery.Action("ActionPasteLook")->isEnabled());
        Trigger("ActionPasteLook");
        const GalleryPlace& card = gallery.Model().Place(target);
        EXPECT_EQ(card.Data().GameName(), "Ace");
        EXPECT_TRUE(card.Data().FrameLight());
        EXPECT_EQ(card.Data().CardTypeByte(), 0) << "the type stays";
        EXPECT_EQ(ShadeAt(target), target + 1) << "the picture stays";
    }
    EXPECT_TRUE(gallery.Changed());
    // Index 7 is free, so paste is disabled there.
    QTest::mousePress(Place(7), Qt::RightButton, {}, {5, 5});
    EXPECT_FALSE(gallery.Action("ActionPasteLook")->isEnabled()) << "a free place takes nothing";
}

TEST_F(GalleryWindowTest, TheBottomZoneScrollsWhileADragWaitsThere) {
    Show();
    Fill({0});
    QWidget* viewport = gallery.PlaceScroll().viewport();
    // Five pixels above the viewport's bottom edge lies in the zone that scrolls during a drag.
    const QPoint bottom(100, viewport->height() - 5);
    QTest::mousePress(Place(0), Qt::LeftButton, {}, {60, 80});
    QTest::mouseMove(Place(0), Place(0)->mapFrom(viewport, bottom));
    // After 180 ms the view has scrolled at least two 30-pixel steps, and only by whole steps.
    QTest::qWait(180);
    const int scrolled = gallery.PlaceScroll().verticalScrollBar()->value();
    EXPECT_GE(scrolled, 60);
    EXPECT_EQ(scrolled % 30, 0);
    QTest::keyClick(&gallery, Qt::Key_Escape);  // gives the drag up, the window stays
    // Waiting again after Escape shows that the scrolling stopped and the card did not move.
    QTest::qWait(120);
    EXPECT_EQ(gallery.PlaceScroll().verticalScrollBar()->value(), scrolled);
    EXPECT_TRUE(gallery.isVisible());
    EXPECT_EQ(ShadeAt(0), 1);
}

// A drag out of the window whose files cannot be written says why and starts no drag; the card
// stays where it was.
TEST_F(GalleryWindowTest, ADragOutThatCannotWriteItsFilesSaysSo) {
    Show();
    Fill({0});
    const std::filesystem::path notAFolder = dir / "file";
    std::ofstream(notAFolder) << "x";
    // TMPDIR points at a plain file, so the drag cannot write its files to a temporary folder. The
    // old value is restored, or unset if it was empty, before the first assertion.
    const QByteArray temp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QByteArray::fromStdString(notAFolder.string()));
    QTest::mousePress(Place(0), Qt::LeftButton, {}, {60, 80});
    QTest::mouseMove(Place(0), {62, 82});
    // Moving 50 pixels past the window's right edge takes the drag out of the window.
    QTest::mouseMove(Place(0), {gallery.width() + 50, 82});
    QTest::mouseRelease(Place(0), Qt::LeftButton, {}, {gallery.width() + 50, 82});
    temp.isEmpty() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", temp);
    ASSERT_FALSE(prompts.asked.empty());
    // The failure shows as a critical box naming the temporary folder; the card stays at index 0
    // and the gallery stays unchanged.
    EXPECT_EQ(prompts.asked.back().icon, QMessageBox::Critical);
    EXPECT_TRUE(prompts.LastText().contains(QStringLiteral("временную папку")))
        << prompts.LastText().toStdString();
    EXPECT_EQ(ShadeAt(0), 1);
    EXPECT_FALSE(gallery.Changed());
}

TEST_F(GalleryWindowTest, WheelAndKeysScroll) {
    Show();
    QScrollBar* bar = gallery.PlaceScroll().verticalScrollBar();
    const auto wheel = [&](int delta) {
        QWidget* viewport = gallery.PlaceScroll().viewport();
        QWheelEvent event({10, 10}, viewport->mapToGlobal(QPoint(10, 10)), {}, {0, delta},
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(viewport, &event);
    };
    gallery.SetScrollByRow(true);
    // At 1x with spacing 4 a row is 172 pixels. From 300, one notch down lands on 344, the start
    // of the third row, and one notch up lands on 0.
    bar->setValue(300);
    wheel(-120);
    EXPECT_EQ(bar->value(), 344);
    bar->setValue(300);
    wheel(120);
    EXPECT_EQ(bar->value(), 0);
    gallery.SetScrollByRow(false);
    // Without row scrolling, one notch moves 40 pixels, here from 0.
    wheel(-120);
    EXPECT_EQ(bar->value(), 40);

    // The keys move the current place (five columns here) and scroll to keep it in view.
    const auto inView = [&](int index) {
        return gallery.PlaceScroll().viewport()->rect().contains(Place(index)->geometry());
    };
    const auto press = [&](Qt::Key key) {
        QTest::keyClick(&gallery, key);
        return gallery.CurrentPlace();
    };
    // With no current place, the first arrow key only makes index 0 current.
    EXPECT_EQ(press(Qt::Key_Right), 0) << "the first key makes the first place current";
    EXPECT_EQ(press(Qt::Key_Right), 1);
    // Down adds the five columns and Up subtracts them; no key moves past the first row, index 0
    // or index 98.
    EXPECT_EQ(press(Qt::Key_Down), 6);
    EXPECT_EQ(press(Qt::Key_Up), 1);
    EXPECT_EQ(press(Qt::Key_Up), 1) << "nothing above the first row";
    EXPECT_EQ(press(Qt::Key_Left), 0);
    EXPECT_EQ(press(Qt::Key_Left), 0);
    // End jumps to index 98 and scrolls to the bottom; Home returns to index 0 and the top.
    EXPECT_EQ(press(Qt::Key_End), 98);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(press(Qt::Key_Down), 98);
    EXPECT_EQ(press(Qt::Key_Home), 0);
    EXPECT_EQ(bar->value(), 0);
    // Page down moves two rows, from 0 to 10.
    EXPECT_EQ(press(Qt::Key_PageDown), 10) << "two whole rows fit the view";
    EXPECT_TRUE(inView(10));
    // Six rows down, 10 to 40, scroll the view so index 40 is wholly visible, and index 35,
    // current before, loses its mark.
    for (int i = 0; i < 6; ++i) {
        press(Qt::Key_Down);
    }
    EXPECT_EQ(gallery.CurrentPlace(), 40);
    EXPECT_TRUE(inView(40));
    EXPECT_GT(bar->value(), 0);
    EXPECT_TRUE(Place(40)->IsCurrent());
    EXPECT_FALSE(Place(35)->IsCurrent());
    // Escape here hides the window.
    QTest::keyClick(&gallery, Qt::Key_Escape);
    EXPECT_FALSE(gallery.isVisible());
}

TEST_F(GalleryWindowTest, DeleteLockCompressAndShuffleUpdateGridTitleAndHints) {
    Show();
    Fill({0, 3, 6});
    gallery.SetChanged(false);
    EXPECT_EQ(Place(6)->toolTip(), QStringLiteral("#07\nStar Pilots"));

    // Delete card 7: No keeps it, Yes leaves the place free with the placeholder.
    QTest::mousePress(Place(6), Qt::RightButton, {}, {5, 5});
    // No answers the first delete and Yes the second.
    prompts.answers = {QMessageBox::No, QMessageBox::Yes};
    Trigger("ActionDelete");
    EXPECT_EQ(prompts.LastText(), QStringLiteral("Удалить карточку #07"));
    EXPECT_TRUE(gallery.Model().Place(6).Used());
    Trigger("ActionDelete");
    EXPECT_FALSE(gallery.Model().Place(6).Used());
    // A freed place shows the same placeholder as any free place, here index 50, and has no
    // tooltip.
    EXPECT_EQ(Place(6)->Picture(), Place(50)->Picture());
    EXPECT_EQ(Place(6)->toolTip(), QString());
    EXPECT_EQ(gallery.windowTitle(), QStringLiteral("Галерея [] (2+0+0=2) *"));

    // Lock all shows glyphs on used places only; free index 1 gets none.
    Trigger("ActionCardsLockAll");
    EXPECT_FALSE(gallery.LockGlyph(0)->isHidden());
    EXPECT_FALSE(gallery.LockGlyph(3)->isHidden());
    EXPECT_TRUE(gallery.LockGlyph(1)->isHidden());
    Trigger("ActionCardsUnlockAll");
    EXPECT_TRUE(gallery.LockGlyph(3)->isHidden());

    gallery.SetChanged(false);
    // Compress moves the card at index 3 (shade 4) into free index 1 and renumbers its tooltip.
    Trigger("ActionCardsCompress");
    EXPECT_EQ(ShadeAt(1), 4);
    EXPECT_EQ(Place(1)->toolTip(), QStringLiteral("#02\nStar Pilots"));
    EXPECT_EQ(Place(3)->toolTip(), QString());
    EXPECT_TRUE(gallery.Changed());

    gallery.SetChanged(false);
    Trigger("ActionCardsShuffle");
    // The two cards left, at indices 0 and 1, keep shades summing to 5 whatever the shuffle does.
    EXPECT_EQ(ShadeAt(0) + ShadeAt(1), 1 + 4);
    // The changed mark follows whether the order actually changed.
    EXPECT_EQ(gallery.Changed(), ShadeAt(0) != 1) << "changed only when the order did";
}

// Exporting an empty gallery would only say that there is nothing to export.
TEST_F(GalleryWindowTest, TheExportWaitsForACard) {
    Show();
    const auto exportEnabled = [&] { return gallery.Action("ActionSaveAllSources")->isEnabled(); };
    EXPECT_FALSE(exportEnabled());
    // Pasting a valid picture into the empty gallery fills index 0 and enables export; deleting
    // the card disables export again.
    QApplication::clipboard()->setImage(ToQImage(test::CardPicture(9)));
    Trigger("ActionPastePicture");
    ASSERT_TRUE(gallery.Model().Place(0).Used());
    EXPECT_TRUE(exportEnabled());

    QTest::mousePress(Place(0), Qt::RightButton, {}, {5, 5});
    prompts.answers = {QMessageBox::Yes};
    Trigger("ActionDelete");
    EXPECT_FALSE(exportEnabled());
}

TEST_F(GalleryWindowTest, TheCardMenuShowsTheCardsLightsAndLock) {
    Show();
    Fill({2});
    gallery.Model().Place(2).Data().SetFrameLight(true);
    gallery.Model().Place(2).Data().SetLocked(true);
    // The right press makes index 2 current. PrepareCardMenu then sets the checks and the lock
    // item's text from its data, and must run again after a change for the text to follow.
    QTest::mousePress(Place(2), Qt::RightButton, {}, {5, 5});
    gallery.PrepareCardMenu();
    EXPECT_TRUE(gallery.Action("ActionLightFrame")->isChecked());
    EXPECT_FALSE(gallery.Action("ActionLightHeader")->isChecked());
    EXPECT_EQ(gallery.Action("ActionLockImage")->text(), QStringLiteral("Разблокировать"));
    Trigger("ActionLockImage");
    EXPECT_TRUE(gallery.LockGlyph(2)->isHidden());
    gallery.PrepareCardMenu();
    EXPECT_EQ(gallery.Action("ActionLockImage")->text(), QStringLiteral("Заблокировать"));
    Trigger("ActionLightHeader");
    EXPECT_TRUE(gallery.Model().Place(2).Data().CaptionLight());

    // Copy source puts the stored picture (shade 3, the index 2 card) on the clipboard, and copy
    // card puts the card as drawn.
    Trigger("ActionCopySource");
    EXPECT_EQ(FromQImage(QApplication::clipboard()->image()).Row(0)[0], 3);
    Trigger("ActionCopyCard");
    // The drawn picture is converted to the clipboard image's format before comparing.
    EXPECT_EQ(QApplication::clipboard()->image(),
              Place(2)->Picture().convertToFormat(QApplication::clipboard()->image().format()));
}

TEST_F(GalleryWindowTest, ImportCountsAddedWrongSizeErrorsAndNoPlace) {
    Show();
    // With indices 0 to 96 used, only 97 and 98 are free.
    for (int i = 0; i < 97; ++i) {
        gallery.Model().Place(i).Place(test::CardPicture(1));
    }
    gallery.Refresh();
    const QString good1 = test::WritePicture(dir, "a.bmp", 126, 168);
    const QString good2 = test::WritePicture(dir, "b.bmp", 126, 168);
    const QString small = test::WritePicture(dir, "c.bmp", 100, 100);
    const QString good3 = test::WritePicture(dir, "e.bmp", 126, 168);
    const std::filesystem::path junk = dir / "d.bmp";
    std::ofstream(junk) << "not a picture";
    // One choice of five files: two good ones fill the free places, the 100x100 one is the wrong
    // size, the text file fails to load, and the last good one finds no place.
    prompts.files = {{good1, small, QString::fromStdString(junk.string()), good2, good3}};
    Trigger("ActionImportPictures");
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].caption, QStringLiteral("Импорт"));
    EXPECT_EQ(prompts.asked[0].icon, QMessageBox::Information);
    EXPECT_EQ(prompts.LastText(),
              QStringLiteral("Выбрано рисунков: 5\n--------------------------------\n"
                             "Добавлено: 2\nНеверный размер: 1\nОшибки: 1\nНет места: 1"));
    EXPECT_TRUE(gallery.Model().Place(98).Used());
    EXPECT_EQ(gallery.windowTitle(), QStringLiteral("Галерея [] (99+0+0=99) *"));
    // The save folder becomes the folder the pictures came from.
    EXPECT_EQ(gallery.SaveFolder(), QString::fromStdString(dir.Path().string()));
}

TEST_F(GalleryWindowTest, PasteWarnsOfAWrongSizeAndAFullGallery) {
    Show();
    // A 300x200 picture is refused with a warning naming its size, and the gallery stays
    // unchanged.
    QApplication::clipboard()->setImage(ToQImage(test::Gradient(300, 200)));
    Trigger("ActionPastePicture");
    EXPECT_EQ(prompts.LastText(),
              QStringLiteral("Неверное разрешение рисунка - 300x200\n(должно быть 126x168)"));
    EXPECT_EQ(prompts.asked.back().icon, QMessageBox::Warning);
    EXPECT_FALSE(gallery.Changed());

    QApplication::clipboard()->setImage(ToQImage(test::CardPicture(9)));
    Trigger("ActionPastePicture");
    EXPECT_EQ(ShadeAt(0), 9);
    EXPECT_TRUE(gallery.Changed());

    // Filling indices 1 to 98 leaves no room for the next paste.
    for (int i = 1; i < 99; ++i) {
        gallery.Model().Place(i).Place(test::CardPicture(1));
    }
    Trigger("ActionPastePicture");
    EXPECT_EQ(prompts.LastText(), QStringLiteral("Нет места для вставки рисунка"));

    // Text on the clipboard: nothing happens, nothing is said.
    const size_t asked = prompts.asked.size();
    QApplication::clipboard()->setText(QStringLiteral("text"));
    Trigger("ActionPastePicture");
    EXPECT_EQ(prompts.asked.size(), asked);
}

TEST_F(GalleryWindowTest, AskSaveAnswersDecideWhetherNewGoesOn) {
    Show();
    Fill({0});
    gallery.SetChanged(true);

    // Cancel to the save question stops New, and the card stays.
    prompts.answers = {QMessageBox::Cancel};
    Trigger("ActionNew");
    EXPECT_TRUE(gallery.Model().Place(0).Used());
    EXPECT_EQ(prompts.LastText(), QStringLiteral("Галерея была изменена... Сохранить изменения?"));

    // Yes without a file name: the save-as dialog, cancelled, keeps everything.
    prompts.answers = {QMessageBox::Yes};
    Trigger("ActionNew");
    // Yes asked for one gallery save dialog, which returned no file because none was scripted.
    ASSERT_EQ(prompts.dialogs.size(), 1u);
    EXPECT_EQ(prompts.dialogs[0], FileChoice::SaveGallery);
    EXPECT_TRUE(gallery.Model().Place(0).Used());
    EXPECT_TRUE(gallery.Changed());

    // Yes, saved under a name: the new gallery follows.
    const QString file = QString::fromStdString((dir / "saved.pxk").string());
    prompts.answers = {QMessageBox::Yes};
    prompts.files = {{file}};
    Trigger("ActionNew");
    // After the save, New clears the model, the mark and the file name; with no file, Save is
    // disabled.
    EXPECT_FALSE(gallery.Model().Place(0).Used());
    EXPECT_FALSE(gallery.Changed());
    EXPECT_TRUE(gallery.FileName().isEmpty());
    EXPECT_FALSE(gallery.Action("ActionSave")->isEnabled());
    Gallery saved;
    ASSERT_TRUE(saved.LoadFromFile(file.toStdString()));
    EXPECT_TRUE(saved.Place(0).Used());

    // No drops the changes; an open that finds a wrong tag keeps everything as it was.
    gallery.Model().Place(3).Place(test::CardPicture(4));
    gallery.SetChanged(true);
    const std::filesystem::path wrong = dir / "wrong.pxk";
    // A file with the wrong tag fails to open. Although No had allowed the open, the unsaved card
    // and the changed mark are kept.
    std::ofstream(wrong) << "NOTPX";
    prompts.answers = {QMessageBox::No};
    prompts.files = {{QString::fromStdString(wrong.string())}};
    Trigger("ActionOpen");
    EXPECT_EQ(prompts.asked.back().icon, QMessageBox::Critical);
    EXPECT_TRUE(gallery.Model().Place(3).Used());
    EXPECT_TRUE(gallery.Changed());

    prompts.answers = {QMessageBox::No};
    prompts.files = {{file}};
    Trigger("ActionOpen");
    EXPECT_EQ(gallery.FileName(), file);
    EXPECT_TRUE(gallery.Model().Place(0).Used());
    EXPECT_FALSE(gallery.Changed());
    EXPECT_TRUE(gallery.Action("ActionSave")->isEnabled());
    // Opening also sets the gallery folder to the file's folder, with a trailing slash.
    EXPECT_EQ(gallery.GalleryFolder(), QString::fromStdString(dir.Path().string()) + "/");
}

TEST_F(GalleryWindowTest, AFailedSaveKeepsTheOldFileAndTheChangedMark) {
    Show();
    Fill({0});
    const QString file = SaveGalleryFile("kept.pxk");
    ASSERT_TRUE(gallery.OpenFile(file));
    // The old bytes are read, up to a cap of 1 << 24, for comparison after the failed save.
    const std::vector<uint8_t> before = ReadFileBytes(file.toStdString(), 1 << 24);
    for (int i = 1; i < 30; ++i) {
        // Gradient pictures in 29 more places make the new file too large for the limit set below.
        gallery.Model().Place(i).Place(test::Gradient(126, 168));
    }
    gallery.SetChanged(true);

    // A file size limit makes the write fail as a full disk would, whoever runs the tests.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ is ignored so that writing past RLIMIT_FSIZE fails with an error instead of ending
    // the process. Both the limit and the handler are restored right after the save.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = before.size() + 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Trigger("ActionSave");
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(prompts.asked.back().icon, QMessageBox::Critical);
    EXPECT_TRUE(gallery.Changed());
    EXPECT_TRUE(gallery.windowTitle().endsWith(QStringLiteral(" *")));
    // The old file is unchanged byte for byte, and the folder holds nothing else.
    EXPECT_EQ(ReadFileBytes(file.toStdString(), 1 << 24), before);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        ++files;
    }
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}

TEST_F(GalleryWindowTest, DroppedPicturesAreImportedAndDroppedGalleriesOpened) {
    Show();
    const auto drop = [&](const QStringList& files) {
        EXPECT_TRUE(test::DropFiles(&gallery, files));
    };
    // The 10x10 picture is refused and the other added, both reported in one import summary.
    drop({test::WritePicture(dir, "a.bmp", 126, 168), test::WritePicture(dir, "b.bmp", 10, 10)});
    EXPECT_TRUE(gallery.Model().Place(0).Used());
    EXPECT_TRUE(prompts.LastText().contains(QStringLiteral("Добавлено: 1\nНеверный размер: 1")));

    Gallery other;
    other.Params().SetSetName("DROP");
    other.SaveToFile(dir / "other.kwg");  // a gallery whatever its name says
    // The imported card left the gallery changed, so the save question comes first; No discards it
    // and opens the dropped file, whose set name then shows.
    prompts.answers = {QMessageBox::No};
    drop({QString::fromStdString((dir / "other.kwg").string())});
    EXPECT_EQ(prompts.asked.back().caption, QStringLiteral("Сохранение галереи"));
    EXPECT_EQ(gallery.windowTitle(), QStringLiteral("Галерея [DROP] (0+0+0=0)"));
}

// Every change is one step back: the keys and commands of a short session, undone to the bytes
// that were saved, and the changed mark with them.
TEST_F(GalleryWindowTest, UndoAndRedoWalkBackToTheSavedGallery) {
    Show();
    Fill({0, 1, 2, 3, 4, 5});
    gallery.SetChanged(false);
    // These encoded bytes are what the gallery must match exactly once everything is undone.
    const std::vector<uint8_t> saved = EncodeGallery(gallery.Model());
    const QImage shown = Place(1)->Picture();
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(&gallery, k, m);
        QApplication::processEvents();
    };
    EXPECT_FALSE(gallery.Action("ActionUndo")->isEnabled());
    QTest::mouseClick(Place(1), Qt::LeftButton, {}, {60, 80});
    prompts.answers = {QMessageBox::Yes};
    // Delete asks first, then frees index 1. Each change from here on is one undo step.
    key(Qt::Key_Delete);
    EXPECT_EQ(prompts.LastText(), QStringLiteral("Удалить карточку #02"));
    EXPECT_FALSE(gallery.Model().Place(1).Used());
    // Left makes index 0 current. Ctrl+Right then moves its card into free index 1, and the
    // current place follows the card.
    key(Qt::Key_Left);
    key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(ShadeAt(1), 1) << "Ctrl+Right moved the first card on";
    EXPECT_EQ(gallery.CurrentPlace(), 1);
    // Space locks the current card; the next Ctrl+Right leaves it in place and adds no step.
    key(Qt::Key_Space);
    EXPECT_TRUE(gallery.Model().Place(1).Locked());
    EXPECT_FALSE(gallery.LockGlyph(1)->isHidden());
    key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(ShadeAt(1), 1) << "a locked card stays";
    EXPECT_TRUE(gallery.Changed());

    // Three undos take back the lock, the move and the delete, newest first. The model then
    // encodes to the saved bytes, the mark clears, and nothing is left to undo.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(gallery.Model().Place(1).Locked());
    EXPECT_TRUE(gallery.LockGlyph(1)->isHidden());
    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(EncodeGallery(gallery.Model()), saved);
    EXPECT_FALSE(gallery.Changed());
    EXPECT_EQ(gallery.windowTitle().endsWith(QLatin1Char('*')), false);
    EXPECT_EQ(ShadeAt(1), 2);
    EXPECT_EQ(Place(1)->Picture(), shown);
    EXPECT_FALSE(gallery.Action("ActionUndo")->isEnabled());

    // Redo applies the first step, the delete, again.
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(gallery.Model().Place(1).Used());
    EXPECT_TRUE(gallery.Changed());
    // Saving keeps the steps; opening a gallery starts new ones.
    const QString file = QString::fromStdString((dir / "g.pxk").string());
    // Saving and clearing the mark makes this state the saved one: undoing sets the mark and
    // redoing clears it again.
    gallery.Model().SaveToFile(file.toStdString());
    gallery.SetChanged(false);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(gallery.Changed());
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(gallery.Changed());
    // Opening a file discards every undo and redo step.
    ASSERT_TRUE(gallery.OpenFile(file));
    EXPECT_FALSE(gallery.Action("ActionUndo")->isEnabled());
    EXPECT_FALSE(gallery.Action("ActionRedo")->isEnabled());
}

TEST_F(GalleryWindowTest, ASelectionIsDeletedLockedAndUndoneAsOneStep) {
    Show();
    Fill({0, 1, 2, 3, 4, 5});
    gallery.SetChanged(false);
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(&gallery, k, m);
        QApplication::processEvents();
    };
    QTest::mouseClick(Place(1), Qt::LeftButton, {}, {60, 80});
    // Two Shift+Right presses from index 1 extend the selection to indices 1 to 3, and the status
    // label counts them.
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(gallery.SelectedPlaces(), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(Place(2)->IsSelected());
    EXPECT_EQ(gallery.findChild<QLabel*>(QStringLiteral("StatusSelected"))->text(),
              QStringLiteral("Выделено: 3"));
    // Space locks every selected card, and a single undo unlocks all three.
    key(Qt::Key_Space);
    for (int i : {1, 2, 3}) {
        EXPECT_TRUE(gallery.Model().Place(i).Locked()) << i;
    }
    EXPECT_FALSE(gallery.Model().Place(4).Locked());
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(gallery.Model().Place(2).Locked()) << "one step for the three";

    // Shift+click from the anchor, and Ctrl+A for every card.
    QTest::mouseClick(Place(4), Qt::LeftButton, Qt::ShiftModifier, {60, 80});
    // Shift+click extends from the anchor at index 1 through index 4.
    EXPECT_EQ(gallery.SelectedPlaces(), (std::vector<int>{1, 2, 3, 4}));
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(gallery.SelectedPlaces(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    prompts.answers = {QMessageBox::Yes};
    key(Qt::Key_Delete);
    // Deleting the six selected cards names the count; one undo brings all six back and clears the
    // mark.
    EXPECT_EQ(prompts.LastText(), QStringLiteral("Удалить выделенные карточки (6)"));
    EXPECT_EQ(gallery.Model().LastUsedIndex(), -1);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(gallery.Model().LastUsedIndex(), 5);
    EXPECT_FALSE(gallery.Changed());

    // A drag of one of them takes the selection along; one undo step puts it back.
    QTest::mouseClick(Place(1), Qt::LeftButton, {}, {60, 80});
    QTest::mouseClick(Place(2), Qt::LeftButton, Qt::ShiftModifier, {60, 80});
    // With indices 1 and 2 selected, dragging index 2 to index 5 carries both. Shade 3 lands on 5
    // with shade 2 before it on 4, and the cards after them close up from index 1.
    Drag(2, 5);
    EXPECT_EQ(ShadeAt(4) * 10 + ShadeAt(5), 23) << "the dragged card on the target";
    EXPECT_EQ(ShadeAt(1) * 10 + ShadeAt(2), 45);
    // The selection follows the moved cards.
    EXPECT_EQ(gallery.SelectedPlaces(), (std::vector<int>{4, 5}));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ShadeAt(1) * 10 + ShadeAt(2), 23);
    // A plain click narrows the selection to the clicked card.
    QTest::mouseClick(Place(2), Qt::LeftButton, {}, {60, 80});
    EXPECT_EQ(gallery.SelectedPlaces(), (std::vector<int>{2})) << "a click keeps one card";

    // Escape gives up a selection of several before it closes the window.
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Escape);
    EXPECT_TRUE(gallery.isVisible());
    // Escape leaves one card selected and keeps the window open.
    EXPECT_EQ(gallery.SelectedPlaces().size(), 1u);
}

// Enter opens the current card's dialog; a pasted picture lands in the current free place.
TEST_F(GalleryWindowTest, EnterOpensTheCardAndPasteFillsTheCurrentFreePlace) {
    Show();
    Fill({0, 1});
    bool opened = false;
    // The script marks the dialog as opened and returns false, so the card dialog is cancelled.
    prompts.dialogWork = {[&](QDialog&) {
        opened = true;
        return false;
    }};
    QTest::mouseClick(Place(1), Qt::LeftButton, {}, {60, 80});
    QTest::keyClick(&gallery, Qt::Key_Return);
    EXPECT_TRUE(opened);

    // A click makes free index 7 current, so the paste goes there instead of to the first free
    // index, 2.
    QTest::mouseClick(Place(7), Qt::LeftButton, {}, {60, 80});
    QApplication::clipboard()->setImage(ToQImage(test::CardPicture(9)));
    Trigger("ActionPastePicture");
    EXPECT_TRUE(gallery.Model().Place(7).Used());
    EXPECT_FALSE(gallery.Model().Place(2).Used());
    // With used index 0 current, the paste falls back to the first free index.
    QTest::mouseClick(Place(0), Qt::LeftButton, {}, {60, 80});
    Trigger("ActionPastePicture");
    EXPECT_TRUE(gallery.Model().Place(2).Used()) << "a used current place: the first free one";
}

// The dialogs, the import and a card from the main window are one undo step each.
TEST_F(GalleryWindowTest, DialogsImportAndAddedCardsAreUndoneOneStepEach) {
    Show();
    Fill({0});
    gallery.SetChanged(false);
    const auto undo = [&] { QTest::keyClick(&gallery, Qt::Key_Z, Qt::ControlModifier); };
    const auto field = [](QDialog& d, const char* name) {
        return d.findChild<QWidget*>(QString::fromLatin1(name));
    };

    // Two pictures import into indices 1 and 2; one undo takes both back and clears the mark.
    prompts.files = {
        {test::WritePicture(dir, "a.bmp", 126, 168), test::WritePicture(dir, "b.bmp", 126, 168)}};
    Trigger("ActionImportPictures");
    ASSERT_TRUE(gallery.Model().Place(2).Used());
    undo();
    EXPECT_FALSE(gallery.Model().Place(1).Used());
    EXPECT_FALSE(gallery.Model().Place(2).Used());
    EXPECT_FALSE(gallery.Changed());

    // The scripts run in dialog order: set parameters, notes, then the current card's parameters.
    // Each fills one field found by object name and accepts.
    prompts.dialogWork = {[&](QDialog& d) {
                              qobject_cast<QLineEdit*>(field(d, "EditSetName"))->setText("UNDO");
                              return true;
                          },
                          [&](QDialog& d) {
                              qobject_cast<QPlainTextEdit*>(field(d, "MemoComment"))
                                  ->setPlainText(QStringLiteral("текст"));
                              return true;
                          },
                          [&](QDialog& d) {
                              qobject_cast<QLineEdit*>(field(d, "EditGameName1"))
                                  ->setText(QStringLiteral("Другая игра"));
                              return true;
                          }};
    Trigger("ActionSetParams");
    Trigger("ActionNotes");
    // The card dialog acts on the current place, so index 0 is clicked first.
    QTest::mouseClick(Place(0), Qt::LeftButton, {}, {60, 80});
    Trigger("ActionCardParams");
    // All three scripts must have been used.
    ASSERT_TRUE(prompts.dialogWork.empty());
    // Texts are held in CP1251, so the expected name is encoded the same way.
    EXPECT_EQ(gallery.Model().Place(0).Data().GameName(), cp1251::FromUtf8("Другая игра"));
    // Each undo takes back one dialog, newest first: the card name, then the notes, then the set
    // name.
    undo();
    EXPECT_EQ(gallery.Model().Place(0).Data().GameName(), "");
    EXPECT_EQ(gallery.Model().Description(), cp1251::FromUtf8("текст"));
    undo();
    EXPECT_EQ(gallery.Model().Description(), "");
    EXPECT_EQ(gallery.Model().Params().SetName(), "UNDO");
    undo();
    EXPECT_EQ(gallery.Model().Params().SetName(), "");
    EXPECT_FALSE(gallery.Changed());

    // A card added from outside takes the first free index, 1, as one step: undo frees it and
    // clears the mark.
    EXPECT_EQ(gallery.AddCard(test::CardPicture(7), CardAttributes{}), 1);
    EXPECT_TRUE(gallery.Changed());
    undo();
    EXPECT_FALSE(gallery.Model().Place(1).Used());
    EXPECT_FALSE(gallery.Changed());
}

}  // namespace
}  // namespace kw
