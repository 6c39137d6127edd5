// The gallery window's find line and pictures dropped onto a place of its grid.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

#include "app/gallery/GalleryPlaceImage.h"
#include "app/gallery/GalleryWindow.h"
#include "base/Cp1251.h"
#include "tests/gui/GalleryTestSupport.h"
#include "tests/gui/GuiTestSupport.h"

namespace kw {
namespace {

// Gives a catalogue-like title for id 4711 and another for every other id, both in CP1251 and with
// trailing spaces; the find line also matches against these titles.
std::string Title(std::string_view id, bool) {
    return cp1251::FromUtf8(id == "4711" ? "Звёздный путь  " : "Неизвестная игра  ");
}

class GalleryFindTest : public test::GuiTest {
protected:
    GalleryFindTest() {
        gallery.SetPrompts(prompts.Prompts());
        test::ShowActive(gallery);
    }
    // Each place gets a picture shade of index + 1, and the name is stored in CP1251.
    void Card(int index, const char* name, const char* number) {
        GalleryPlace& card = gallery.Model().Place(index);
        card.Place(test::CardPicture(static_cast<uint8_t>(index + 1)));
        card.Data().SetGameName(cp1251::FromUtf8(name));
        card.Data().SetGameNumber(number);
    }
    QLineEdit* Line() { return gallery.findChild<QLineEdit*>(QStringLiteral("FindLine")); }
    QLabel* Note() { return gallery.findChild<QLabel*>(QStringLiteral("FindNote")); }
    void Type(const QString& text) {
        // Selecting everything first lets the first typed character replace the previous search.
        Line()->selectAll();
        // Key by key, as typed; QTest's own typing knows Latin only.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(Line(), &press);
        }
        // Lets the window apply the new filter before the test reads the places.
        QApplication::processEvents();
    }
    // The places that are not veiled, of the first `count`.
    std::vector<int> Shown(int count = 12) {
        std::vector<int> shown;
        for (int i = 0; i < count; ++i) {
            if (!gallery.PlaceImage(i)->IsDimmed()) {
                shown.push_back(i);
            }
        }
        return shown;
    }
    QPoint OverPlace(int index) {
        // A point inside the place's image in window coordinates, where a drop is aimed.
        return gallery.PlaceImage(index)->mapTo(&gallery, QPoint(60, 80));
    }

    test::ScriptedPrompts prompts;
    GalleryWindow gallery{nullptr, Title};
};

TEST_F(GalleryFindTest, TypingVeilsTheCardsThatDoNotMatch) {
    Card(0, "Пилоты", "100");
    Card(3, "Road", "4711");  // "Звёздный путь" in the catalogue
    Card(6, "пилоты II", "205");
    gallery.Refresh();
    EXPECT_TRUE(gallery.Action("ActionFind")->isEnabled());
    gallery.Action("ActionFind")->trigger();
    ASSERT_TRUE(Line()->isVisible());
    EXPECT_TRUE(Line()->hasFocus());
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

    // Upper-case Cyrillic matches the lower-case name at place 6 as well as place 0.
    Type(QStringLiteral("ПИЛОТ"));
    EXPECT_EQ(Shown(), (std::vector<int>{0, 6}));
    // Place 3 matches through its title text, not its game name "Road"; Ё matches ё.
    Type(QStringLiteral("звЁзд"));
    EXPECT_EQ(Shown(), (std::vector<int>{3}));
    // "#07" matches the place number of place 6, counted from 1.
    Type(QStringLiteral("#07"));
    EXPECT_EQ(Shown(), (std::vector<int>{6}));
    // "10" matches the game number 100 at place 0; free places stay veiled while a filter is set.
    Type(QStringLiteral("10"));  // the game number 100; place 10 is free
    EXPECT_EQ(Shown(), (std::vector<int>{0}));
    EXPECT_FALSE(Note()->isVisible());

    // The title given to unknown games does not count as a match.
    Type(QStringLiteral("неизвестная"));  // what the hint says of a game not in the catalogue
    EXPECT_TRUE(Shown().empty());
    Type(QStringLiteral("нет такой"));
    EXPECT_TRUE(Shown().empty());
    // The note appears only when nothing matches.
    EXPECT_TRUE(Note()->isVisible());
    EXPECT_EQ(Note()->text(), QStringLiteral("Не найдено"));

    // A card that changes is veiled by its new texts.
    Type(QStringLiteral("пилоты"));
    Card(5, "Пилоты III", "7");
    // Rendering the changed place applies the filter to its new name.
    gallery.RenderPlace(5, true);
    EXPECT_EQ(Shown(), (std::vector<int>{0, 5, 6}));
}

TEST_F(GalleryFindTest, EnterAndShiftEnterWalkTheMatchesRoundTheEnd) {
    for (const int i : {1, 4, 8, 20}) {
        // Matches at places 1, 8 and 20; place 4 is skipped by the search.
        Card(i, i == 4 ? "Other" : "Match", "1");
    }
    gallery.Refresh();
    gallery.Action("ActionFind")->trigger();
    Type(QStringLiteral("match"));
    const auto enter = [&](Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(Line(), Qt::Key_Return, mods);
        return gallery.CurrentPlace();
    };
    EXPECT_EQ(enter(), 1);
    EXPECT_EQ(enter(), 8);
    EXPECT_EQ(enter(), 20);
    EXPECT_EQ(enter(), 1) << "round the end";
    EXPECT_EQ(enter(Qt::ShiftModifier), 20) << "backwards round the start";
    EXPECT_EQ(enter(Qt::ShiftModifier), 8);
    EXPECT_TRUE(gallery.PlaceImage(8)->IsCurrent());
    EXPECT_TRUE(Line()->hasFocus()) << "the line keeps the keys";

    Type(QStringLiteral("zzz"));
    // With no match, Enter leaves the current place as it is and the note is shown.
    EXPECT_EQ(enter(), 8) << "no match: the current card stays";
    EXPECT_TRUE(Note()->isVisible());
}

TEST_F(GalleryFindTest, EscapeOrTheCloseButtonHidesTheLineAndClearsTheFilter) {
    Card(0, "Один", "1");
    Card(1, "Два", "2");
    gallery.Refresh();
    gallery.Action("ActionFind")->trigger();
    Type(QStringLiteral("один"));
    EXPECT_EQ(Shown(2), (std::vector<int>{0}));
    QTest::keyClick(Line(), Qt::Key_Escape);
    EXPECT_FALSE(Line()->isVisible());
    EXPECT_TRUE(Line()->text().isEmpty());
    EXPECT_EQ(Shown(2), (std::vector<int>{0, 1}));
    EXPECT_TRUE(gallery.isVisible()) << "Escape in the line does not close the window";

    gallery.Action("ActionFind")->trigger();
    Type(QStringLiteral("два"));
    QTest::mouseClick(gallery.findChild<QToolButton*>(QStringLiteral("FindClose")), Qt::LeftButton);
    EXPECT_FALSE(Line()->isVisible());
    EXPECT_EQ(Shown(2), (std::vector<int>{0, 1}));

    // On the grid, Escape takes the line away first, then closes the window.
    gallery.Action("ActionFind")->trigger();
    Type(QStringLiteral("два"));
    // On the grid, the first Escape hides the line and clears the filter; the second closes the
    // window.
    QTest::keyClick(&gallery, Qt::Key_Escape);
    EXPECT_FALSE(Line()->isVisible());
    EXPECT_EQ(Shown(2), (std::vector<int>{0, 1}));
    EXPECT_TRUE(gallery.isVisible());
    QTest::keyClick(&gallery, Qt::Key_Escape);
    EXPECT_FALSE(gallery.isVisible());
}

TEST_F(GalleryFindTest, TheFindCommandIsInTheEditMenu) {
    bool found = false;
    for (QAction* title : gallery.menuBar()->actions()) {
        // The menu title's mnemonic '&' is removed before comparing.
        if (title->text().remove(QLatin1Char('&')) == QStringLiteral("Правка")) {
            found = title->menu()->actions().contains(gallery.Action("ActionFind"));
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(GalleryFindTest, PicturesDroppedOnAFreePlaceFillItAndTheNextFreeOnes) {
    Card(5, "Занято", "1");
    gallery.Refresh();
    const QString a = test::WritePicture(dir, "a.bmp", 126, 168);
    const QString b = test::WritePicture(dir, "b.bmp", 126, 168);
    const QString small = test::WritePicture(dir, "small.bmp", 10, 10);
    // Dropped on free place 4: a fills 4, small is refused for its size, and b skips used place 5
    // to fill 6.
    ASSERT_TRUE(test::DropFiles(&gallery, {a, small, b}, OverPlace(4)));
    EXPECT_TRUE(gallery.Model().Place(4).Used());
    EXPECT_TRUE(gallery.Model().Place(6).Used()) << "past the used place 6";
    EXPECT_FALSE(gallery.Model().Place(0).Used());
    EXPECT_TRUE(prompts.LastText().contains(QStringLiteral("Неверный размер: 1")));
    // The whole drop is recorded as a single undo step.
    EXPECT_EQ(gallery.History().Steps(), 1u);
    EXPECT_TRUE(gallery.Changed());
    gallery.Action("ActionUndo")->trigger();
    EXPECT_FALSE(gallery.Model().Place(4).Used());
    EXPECT_FALSE(gallery.Model().Place(6).Used());

    // On a used place or outside the grid: from the current free place, as the import does.
    QTest::mouseClick(gallery.PlaceImage(2), Qt::LeftButton, {}, {60, 80});
    ASSERT_TRUE(test::DropFiles(&gallery, {a}, OverPlace(5)));
    EXPECT_TRUE(gallery.Model().Place(2).Used());
    // A drop with no point lands in place 0 here.
    ASSERT_TRUE(test::DropFiles(&gallery, {a}));
    EXPECT_TRUE(gallery.Model().Place(0).Used());
}

TEST_F(GalleryFindTest, ADropOnAFullGallerySaysSo) {
    for (int i = 0; i < Gallery::kPlaces; ++i) {
        gallery.Model().Place(i).Place(test::CardPicture(1));
    }
    gallery.Refresh();
    ASSERT_TRUE(
        test::DropFiles(&gallery, {test::WritePicture(dir, "a.bmp", 126, 168)}, OverPlace(0)));
    // The report counts the one picture that found no free place.
    EXPECT_TRUE(prompts.LastText().contains(QStringLiteral("Нет места: 1")))
        << prompts.LastText().toStdString();
}

}  // namespace
}  // namespace kw
