/*
 * Checks the gallery window's status bar, its recent-galleries menu and its zoom, on a standalone
 * window whose questions and file choices come from a ScriptedPrompts script. Fill puts cards into
 * the model and refreshes the grid. GalleryFile writes such cards to the test folder from a second
 * window. Restarted passes the window's settings through serialized ini text, as a later run would
 * read them. The zoom tests check exact pixel geometry from the 126 by 168 card size and the grid
 * width.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>

#include "app/gallery/GalleryPlaceImage.h"
#include "app/gallery/GalleryStatusBar.h"
#include "app/gallery/GalleryWindow.h"
#include "app/widgets/ScrollBox.h"
#include "base/Cp1251.h"
#include "settings/IniDocument.h"
#include "tests/gui/GalleryTestSupport.h"
#include "tests/gui/GuiTestSupport.h"

namespace kw {
namespace {

// Title lookup handed to each window: game 4711 gets one name and every other number another, both
// CP1251 encoded with trailing spaces; the flag is ignored.
std::string Title(std::string_view id, bool) {
    return cp1251::FromUtf8(id == "4711" ? "Star Pilots  " : "Неизвестная игра  ");
}

// The status bar, the recent galleries and the zoom of the gallery window.
class GalleryViewTest : public test::GuiTest {
protected:
    GalleryViewTest() { gallery.SetPrompts(prompts.Prompts()); }

    void Fill(GalleryWindow& window, std::initializer_list<int> places) {
        for (const int i : places) {
            // Each card's shade is its index plus one, so a picture tells which place it came
            // from.
            window.Model().Place(i).Place(test::CardPicture(static_cast<uint8_t>(i + 1)));
            window.Model().Place(i).Data().SetGameNumber("4711");
        }
        window.Refresh();
    }
    QString GalleryFile(const std::string& name, std::initializer_list<int> places) {
        // A second window writes the file, so the window under test learns of it only by opening
        // it.
        GalleryWindow other(nullptr, Title);
        Fill(other, places);
        const QString file = QString::fromStdString((dir / name).string());
        other.Model().SaveToFile(file.toStdString());
        return file;
    }
    GalleryPlaceImage* Place(int index) { return gallery.PlaceImage(index); }
    void Trigger(const char* action) {
        gallery.Action(action)->trigger();
        QApplication::processEvents();
    }
    QStringList RecentEntries(const GalleryWindow& window) {
        QStringList entries;
        for (const QAction* entry : window.RecentMenu().actions()) {
            entries << entry->text();
        }
        return entries;
    }
    // The window's settings as the next run reads them.
    IniDocument Restarted(const GalleryWindow& window) {
        IniDocument ini;
        window.SaveSettings(ini);
        // Going through text puts the settings through the same serialize and parse that a restart
        // would.
        return IniDocument::Parse(ini.Serialize());
    }
    void Wheel(int delta, Qt::KeyboardModifiers modifiers) {
        QWidget* viewport = gallery.PlaceScroll().viewport();
        QWheelEvent event({10, 10}, viewport->mapToGlobal(QPoint(10, 10)), {}, {0, delta},
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        // Marked spontaneous and sent through notify so the viewport handles it as a user's wheel
        // turn; a delta of 120 is one notch.
        QSpontaneKeyEvent::setSpontaneous(&event);
        qApp->notify(viewport, &event);
    }

    test::ScriptedPrompts prompts;
    GalleryWindow gallery{nullptr, Title};
};

TEST_F(GalleryViewTest, TheStatusBarShowsCountsFileChangesAndTheCardUnderTheMouse) {
    test::ShowActive(gallery);
    const GalleryStatusBar& status = gallery.Status();
    // An empty window counts no cards with all 99 places free, and an unnamed gallery shows a
    // fixed name instead of a file.
    EXPECT_EQ(status.CardsText(), QStringLiteral("Карточек: 0, свободно: 99, заблокировано: 0"));
    EXPECT_EQ(status.FileText(), QStringLiteral("Без имени"));

    const QString file = GalleryFile("Мои карты.pxk", {0, 4, 5});
    ASSERT_TRUE(gallery.OpenFile(file));
    EXPECT_EQ(status.CardsText(), QStringLiteral("Карточек: 3, свободно: 96, заблокировано: 0"));
    EXPECT_EQ(status.FileText(), QStringLiteral("Мои карты.pxk"));

    // A Ctrl+click on the card's middle locks it; a command deletes another.
    QTest::mouseClick(Place(4), Qt::LeftButton, Qt::ControlModifier, {60, 80});
    EXPECT_EQ(status.CardsText(), QStringLiteral("Карточек: 3, свободно: 96, заблокировано: 1"));
    EXPECT_EQ(status.FileText(), QStringLiteral("Мои карты.pxk *"));
    // The right click makes index 5 current, which the delete command then acts on after the Yes
    // answer.
    QTest::mouseClick(Place(5), Qt::RightButton);
    prompts.answers = {QMessageBox::Yes};
    Trigger("ActionDelete");
    EXPECT_EQ(status.CardsText(), QStringLiteral("Карточек: 2, свободно: 97, заблокировано: 1"));

    QTest::mouseMove(Place(4), {30, 30});
    // The text numbers places from one, then adds the catalogue title without its trailing spaces
    // and the game number. A free place is shown as free, and leaving the grid clears the text.
    EXPECT_EQ(status.PlaceText(), QStringLiteral("#05 Star Pilots [4711]"));
    QTest::mouseMove(Place(5), {30, 30});
    EXPECT_EQ(status.PlaceText(), QStringLiteral("#06 свободно"));
    QTest::mouseMove(&gallery.Status(), {5, 5});
    EXPECT_EQ(status.PlaceText(), QString());

    // Saving to the open file clears the asterisk.
    Trigger("ActionSave");
    EXPECT_EQ(status.FileText(), QStringLiteral("Мои карты.pxk"));
}

TEST_F(GalleryViewTest, RecentGalleriesAreKeptNewestFirstAndAGoneOneLeavesTheList) {
    test::ShowActive(gallery);
    EXPECT_FALSE(gallery.RecentMenu().isEnabled());  // nothing to offer yet
    const QString a = GalleryFile("a.pxk", {0});
    const QString b = QString::fromStdString((dir / "b.pxk").string());
    ASSERT_TRUE(gallery.OpenFile(a));
    prompts.files = {{b}};
    // Save as writes the same gallery to b, which then heads the list.
    Trigger("ActionSaveAs");
    // Opened again under another name of the same file: one entry, now first.
    ASSERT_TRUE(gallery.OpenFile(QString::fromStdString((dir / "." / "a.pxk").string())));
    // The entry keeps the path as it was opened, dot included, after an ampersand accelerator
    // number.
    const QStringList expected{
        QStringLiteral("&1 ") + QString::fromStdString((dir / "." / "a.pxk").string()),
        QStringLiteral("&2 ") + b};
    EXPECT_TRUE(gallery.RecentMenu().isEnabled());
    EXPECT_EQ(RecentEntries(gallery), expected);

    GalleryWindow restarted(nullptr, Title);
    restarted.SetPrompts(prompts.Prompts());
    // A fresh window given the saved settings lists the same entries in the same order.
    restarted.LoadSettings(Restarted(gallery));
    EXPECT_EQ(RecentEntries(restarted), expected);

    // A changed gallery is offered for saving first; Cancel keeps it.
    Fill(restarted, {7});
    restarted.SetChanged(true);
    prompts.answers = {QMessageBox::Cancel};
    // Entry index 1 is b.
    restarted.RecentMenu().actions().at(1)->trigger();
    EXPECT_TRUE(restarted.Model().Place(7).Used());
    EXPECT_EQ(restarted.FileName(), QString());

    // No discards the index 7 card and opens b, whose only card is at index 0.
    prompts.answers = {QMessageBox::No};
    restarted.RecentMenu().actions().at(1)->trigger();
    EXPECT_EQ(restarted.FileName(), b);
    EXPECT_TRUE(restarted.Model().Place(0).Used());
    EXPECT_FALSE(restarted.Model().Place(7).Used());

    // Opening a deleted file reports the path and removes just that entry, while the gallery
    // already shown is kept.
    std::filesystem::remove(b.toStdString());
    restarted.RecentMenu().actions().at(0)->trigger();  // b, newest since its open
    EXPECT_TRUE(prompts.LastText().startsWith(QStringLiteral("Галерея ") + b + " не открыта"))
        << prompts.LastText().toStdString();
    EXPECT_EQ(RecentEntries(restarted), QStringList{expected[0]});
    EXPECT_EQ(restarted.FileName(), b);  // the gallery shown stays
}

TEST_F(GalleryViewTest, ZoomKeysAndCtrlWheelScaleTheGridPixelExact) {
    test::ShowActive(gallery);
    Fill(gallery, {0, 2});
    gallery.Model().Place(2).Data().SetLocked(true);
    gallery.UpdateLockGlyphs();
    // Zoom starts at 1, the least, so zoom out is disabled.
    EXPECT_FALSE(gallery.Action("ActionZoomOut")->isEnabled());

    // Both Ctrl+= and Ctrl+Shift++ step the zoom in by one.
    QTest::keyClick(&gallery, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(gallery.Zoom(), 2);
    QTest::keyClick(&gallery, Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(gallery.Zoom(), 3);
    // At 3x a 126 by 168 card is 378 by 504.
    EXPECT_EQ(Place(0)->size(), QSize(378, 504));
    // W = 654: one column of 378, gap (654 - 378) div 2.
    EXPECT_EQ(Place(0)->pos(), QPoint(138, 4));
    EXPECT_EQ(Place(1)->pos(), QPoint(138, 4 + 504 + 4));
    // The glyph offset scales too: (9, 11) at 1x becomes (27, 33) at 3x.
    EXPECT_EQ(gallery.LockGlyph(2)->geometry(),
              QRect(Place(2)->pos() + QPoint(27, 33), QSize(48, 48)));
    // Each card pixel is a 3 x 3 block of the very colour the card has.
    const QImage shown = Place(0)->grab().toImage();
    const QImage card = Place(0)->Picture();
    for (const QPoint p : {QPoint(40, 90), QPoint(0, 0), QPoint(125, 167)}) {
        for (const QPoint d : {QPoint(0, 0), QPoint(2, 2)}) {
            EXPECT_EQ(shown.pixel(p * 3 + d), card.pixel(p)) << p.x() << "," << p.y();
        }
    }

    // At 3x a Ctrl+click still finds the part of the card under it.
    const GalleryCardData& data = gallery.Model().Place(0).Data();
    // Dividing these 3x widget points by 3 gives card points (5, 80), (116, 158) and (63, 159),
    // the same frame-light, lock and set-light zones as at 1x.
    QTest::mouseClick(Place(0), Qt::LeftButton, Qt::ControlModifier, {5 * 3 + 2, 80 * 3});
    EXPECT_TRUE(data.FrameLight());
    QTest::mouseClick(Place(0), Qt::LeftButton, Qt::ControlModifier, {116 * 3 + 2, 158 * 3 + 2});
    EXPECT_TRUE(data.Locked());
    EXPECT_FALSE(data.SetLight());
    QTest::mouseClick(Place(0), Qt::LeftButton, Qt::ControlModifier, {63 * 3 + 2, 159 * 3});
    EXPECT_TRUE(data.SetLight());

    QTest::keyClick(&gallery, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(gallery.Zoom(), 2);
    // Ctrl+0 goes back to 1x, where index 1 returns to (134, 4) at the plain card size.
    QTest::keyClick(&gallery, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(gallery.Zoom(), 1);
    EXPECT_EQ(Place(1)->geometry(), QRect(134, 4, 126, 168));
    // These Ctrl+wheel turns end at 4x, the most, which disables zoom in; one turn back goes down
    // a single step.
    Wheel(120, Qt::ControlModifier);
    Wheel(240, Qt::ControlModifier);
    Wheel(120, Qt::ControlModifier);
    EXPECT_EQ(gallery.Zoom(), 4);
    EXPECT_FALSE(gallery.Action("ActionZoomIn")->isEnabled());
    EXPECT_EQ(Place(0)->y(), 0);  // the current card, now taller than the view, shows its top
    Wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(gallery.Zoom(), 3);
}

TEST_F(GalleryViewTest, AtThreeTimesDragsAndTheRowWheelFollowTheCardSize) {
    test::ShowActive(gallery);
    gallery.resize(1220, 800);  // W = 1200: three columns of 378, gap 66 div 4
    Fill(gallery, {0});
    gallery.SetZoom(3);
    QApplication::processEvents();
    // The gap is 66 div 4 = 16, so the third column starts at 16 + 2 × (16 + 378) = 804.
    ASSERT_EQ(Place(2)->pos(), QPoint(16 + 2 * (16 + 378), 4));
    // A point of place 3 that lies beyond where a 1x card would end.
    const QPoint inThird(300, 400);
    // The drop is hit-tested at the zoomed size, so the card lands on index 2 and index 0 becomes
    // free.
    QTest::mousePress(Place(0), Qt::LeftButton, {}, {60, 80});
    QTest::mouseMove(Place(0), {62, 82});
    QTest::mouseMove(Place(2), inThird);
    QTest::mouseRelease(Place(2), Qt::LeftButton, {}, inThird);
    QApplication::processEvents();
    EXPECT_FALSE(gallery.Model().Place(0).Used());
    EXPECT_TRUE(gallery.Model().Place(2).Used());

    gallery.SetScrollByRow(true);
    Wheel(-120, {});
    // By-row wheel scrolling steps one zoomed row: spacing 4 plus 504.
    EXPECT_EQ(gallery.PlaceScroll().verticalScrollBar()->value(), 4 + 504);
    Wheel(120, {});
    EXPECT_EQ(gallery.PlaceScroll().verticalScrollBar()->value(), 0);
}

TEST_F(GalleryViewTest, ZoomingKeepsTheCurrentCardInViewAndTheZoomOutlivesARestart) {
    test::ShowActive(gallery);
    Fill(gallery, {40});
    QScrollBar* bar = gallery.PlaceScroll().verticalScrollBar();
    // Scrolls index 40 to just below the top before a right click makes it current.
    bar->setValue(Place(40)->y() + bar->value() - 4);
    QTest::mouseClick(Place(40), Qt::RightButton);
    ASSERT_EQ(gallery.CurrentPlace(), 40);
    // Each zoom, reached in mixed order, keeps index 40 in the viewport and never above its top
    // edge.
    for (const int zoom : {4, 2, 1, 3}) {
        gallery.SetZoom(zoom);
        const QRect view = gallery.PlaceScroll().viewport()->rect();
        EXPECT_TRUE(view.intersects(Place(40)->geometry())) << zoom;
        EXPECT_GE(Place(40)->y(), 0) << zoom;
    }

    GalleryWindow restarted(nullptr, Title);
    // The last zoom set, 3, is restored and the cards are laid out at its size.
    restarted.LoadSettings(Restarted(gallery));
    EXPECT_EQ(restarted.Zoom(), 3);
    EXPECT_EQ(restarted.PlaceImage(0)->size(), QSize(378, 504));
    // Values outside 1 to 4, and text that is not a number, load as 1.
    for (const char* stored : {"7", "0", "-2", "zwei"}) {
        restarted.LoadSettings(IniDocument::Parse(std::string("[Gallery]\nZoom=") + stored + "\n"));
        EXPECT_EQ(restarted.Zoom(), 1) << stored;
    }
}

}  // namespace
}  // namespace kw
