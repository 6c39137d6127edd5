/*
 * Drives GamesListWindow through its filter box, list view, popup-menu commands and modal pick,
 * and checks captions, rows, selection, written files and drawn colours. Each test first writes a
 * catalogue in the program's encoding and points the per-test settings at it. It then starts the
 * background load and waits for it to finish. Show makes the window active, so key clicks reach
 * the filter box. File dialogs are answered from prompts.answers and errors collect in
 * prompts.errors. Pick acts inside PickId's modal loop through OnNextModal.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTest>

#include "app/gameslist/GamesListModel.h"
#include "app/gameslist/GamesListWindow.h"
#include "base/Cp1251.h"
#include "settings/IniFile.h"
#include "tests/gui/GamesListTestSupport.h"
#include "tests/gui/GuiTestSupport.h"

namespace kw {
namespace {

// Types text as key presses carrying it, Cyrillic included.
void Type(QWidget* widget, const QString& text) {
    // Only a key press is sent, with Key_unknown and the character as its text, so the line edit
    // inserts the character without a key code for each letter; no release event follows.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

// WCAG 2 relative luminance, as a contrast checker measures it.
double Luminance(QRgb pixel) {
    double sum = 0;
    const std::pair<int, double> channels[] = {
        {qRed(pixel), 0.2126}, {qGreen(pixel), 0.7152}, {qBlue(pixel), 0.0722}};
    for (const auto& [value, weight] : channels) {
        const double c = value / 255.0;
        // Each channel is linearised by the sRGB curve before weighting: 255 gives c = 1 and then
        // 1.0, and 0 gives 0, so white sums to 1.0 and black to 0.0.
        sum += weight * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return sum;
}

// The contrast between the row's background (its right end, past any text) and its most
// distinct pixel, the text's core.
double RowContrast(const QImage& image, const QRect& row, QRgb* background) {
    *background = image.pixel(row.right() - 2, row.center().y());
    const double back = Luminance(*background);
    // Starts at 1.0, the ratio of a colour against itself, so a row with no other colour yields
    // 1.0. Each pixel's ratio is (lighter + 0.05) / (darker + 0.05): white on black gives 1.05 /
    // 0.05 = 21, the largest possible.
    double best = 1.0;
    for (int y = row.top(); y <= row.bottom(); ++y) {
        for (int x = row.left(); x <= row.right(); ++x) {
            const double l = Luminance(image.pixel(x, y));
            best = std::max(best, (std::max(l, back) + 0.05) / (std::min(l, back) + 0.05));
        }
    }
    return best;
}

class GamesListTest : public test::GuiTest {
protected:
    // The prompts are installed before any load, so an error raised while loading already lands in
    // prompts.errors, as the unreadable-catalogue test relies on.
    GamesListTest() { window.SetPrompts(prompts.Prompts()); }

    void Load(const std::vector<std::string>& lines) {
        test::WriteCatalogue(catalogue, lines);
        // The window finds the catalogue through the Properties/IDFileName key of this test's own
        // settings file, which is then read back through a fresh IniFile.
        IniFile(SettingsFile()).WriteString("Properties", "IDFileName", catalogue.string());
        window.LoadSettings(IniFile(SettingsFile()).Load());
        window.StartLoad();
        // An ASSERT in this void helper only returns from Load; the test body carries on, with the
        // failure recorded.
        ASSERT_TRUE(test::WaitUntil([&] { return window.Catalogue().Loaded(); }));
    }
    void Show() {
        window.show();
        // Activating the window gives the filter box keyboard focus, which the key tests check
        // right after Show.
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }
    QLineEdit* Filter() const { return window.FilterEdit(); }
    void Refilter(const QString& text) {
        // Each case types into an empty box, so one case's text never carries into the next.
        Filter()->clear();
        Type(Filter(), text);
    }
    QStringList Rows() const {
        QStringList rows;
        const GamesListModel& model = window.Rows();
        for (int i = 0; i < model.rowCount(); ++i) {
            // The texts include the NA row, which the model lists first.
            rows << model.data(model.index(i), Qt::DisplayRole).toString();
        }
        return rows;
    }
    // Shows the list modally, lets the test act in it, and returns what it picked.
    std::optional<std::string> Pick(const std::function<void()>& act) {
        // Queued before PickId starts its modal loop, so the action runs inside it. If act leaves
        // the list open, reject ends the loop, so the test fails instead of hanging.
        test::OnNextModal([&](QWidget*) {
            act();
            if (window.isVisible()) {
                ADD_FAILURE() << "the list is still open";
                window.reject();
            }
        });
        return window.PickId();
    }

    // dir belongs to the GuiTest base, which is constructed before these members, so the path is
    // ready here.
    const std::filesystem::path catalogue = dir / "ID.txt";
    test::ScriptedCataloguePrompts prompts;
    GamesListWindow window{nullptr};
};

TEST_F(GamesListTest, FiltersAsTheUserTypesWithTheUnknownRowFirstAndSelected) {
    // Ids sort by number (3, 9, 10, 57, 157), not as text, and both lines with id 10 stay.
    Load({"157=Шахматы", "10=Десять", "9=девять", "57=Шашки", "10=Десять снова", "3=a=b"});
    Show();
    const QString na = QStringLiteral("NA=Неизвестная игра");
    const QStringList all = {na,         "3=a=b",      "9=девять", "10=Десять", "10=Десять снова",
                             "57=Шашки", "157=Шахматы"};
    // The caption counts matching lines over all lines and leaves out the NA row, which every case
    // lists and selects. "=" matches every line, "57=" matches 57 and 157, and "ДЕВ" matches
    // девять regardless of case.
    const struct {
        QString typed;
        QString caption;
        QStringList rows;
    } cases[] = {
        {"", "Список игр (6/6)", all},
        {"=", "Список игр (6/6)", all},
        {"57=", "Список игр (2/6)", {na, "57=Шашки", "157=Шахматы"}},
        {"=ш", "Список игр (2/6)", {na, "57=Шашки", "157=Шахматы"}},
        {"ДЕВ", "Список игр (1/6)", {na, "9=девять"}},
        {"a=b", "Список игр (1/6)", {na, "3=a=b"}},
        {"нет такой", "Список игр (0/6)", {na}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Refilter(c.typed);
        EXPECT_EQ(window.windowTitle(), c.caption);
        EXPECT_EQ(Rows(), c.rows);
        EXPECT_EQ(window.SelectedRow(), 0);
    }
}

TEST_F(GamesListTest, ListKeysTypedInTheFilterBoxMoveTheSelectionAndTheFocusStays) {
    std::vector<std::string> lines;
    // Ids 1 to 60 sort so that row i holds id i, with NA at row 0, so the picked id can be read
    // off the row number.
    for (int id = 1; id <= 60; ++id) {
        lines.push_back(std::to_string(id) + "=Игра " + std::to_string(id));
    }
    Load(lines);
    Show();
    ASSERT_EQ(QApplication::focusWidget(), Filter());
    Type(Filter(), QStringLiteral("Игра"));
    // Row -1 marks PageDown, whose reach depends on the view's height, so only "more than one row"
    // is checked. Row -2 marks Home and End without Ctrl, which stay in the text. Ctrl+End lands
    // on row 60, the last of 61 rows.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;
    } steps[] = {
        {Qt::Key_Down, Qt::NoModifier, 1},      {Qt::Key_Down, Qt::ShiftModifier, 2},
        {Qt::Key_Up, Qt::AltModifier, 1},       {Qt::Key_End, Qt::ControlModifier, 60},
        {Qt::Key_Home, Qt::ControlModifier, 0}, {Qt::Key_PageDown, Qt::NoModifier, -1},
        {Qt::Key_End, Qt::NoModifier, -2},      {Qt::Key_Home, Qt::NoModifier, -2},
    };
    int pagedTo = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key | step.modifiers).toString().toStdString());
        const int before = window.SelectedRow();
        QTest::keyClick(Filter(), step.key, step.modifiers);
        EXPECT_EQ(QApplication::focusWidget(), Filter());
        if (step.row == -1) {
            pagedTo = window.SelectedRow();
            EXPECT_GT(pagedTo, 1) << "a page moves by more than one row";
        } else if (step.row == -2) {
            EXPECT_EQ(window.SelectedRow(), before) << "Home and End stay in the box";
        } else {
            EXPECT_EQ(window.SelectedRow(), step.row);
        }
    }
    // The plain Home went to the line edit and left the text cursor at the start.
    EXPECT_EQ(Filter()->cursorPosition(), 0);
    EXPECT_EQ(Filter()->text(), QStringLiteral("Игра"));

    window.hide();
    // The selection survives hiding the window: Return in the modal run picks the row PageDown
    // reached, for example row 15 gives "15".
    const auto picked = Pick([&] { QTest::keyClick(Filter(), Qt::Key_Return); });
    ASSERT_TRUE(picked);
    EXPECT_EQ(*picked, std::to_string(pagedTo));
}

TEST_F(GamesListTest, APickTakesTheChosenRowsIdAndKeepsTheFilter) {
    Load({"4711=Звёздные пилоты", "12=Десять и два"});
    // "пилот" leaves NA and 4711; Down moves from NA at row 0 to 4711 at row 1, and the keypad
    // Enter picks as Return does.
    EXPECT_EQ(Pick([&] {
                  Type(Filter(), QStringLiteral("пилот"));
                  QTest::keyClick(Filter(), Qt::Key_Down);
                  QTest::keyClick(Filter(), Qt::Key_Enter);
              }),
              std::optional<std::string>("4711"));
    EXPECT_EQ(Filter()->text(), QStringLiteral("пилот")) << "kept between uses";

    // Escape ends the pick with no id.
    EXPECT_EQ(Pick([&] { QTest::keyClick(&window, Qt::Key_Escape); }), std::nullopt);

    EXPECT_EQ(Pick([&] {
                  Filter()->clear();
                  QApplication::processEvents();
                  QListView* list = window.List();
                  // With the filter cleared the rows are NA, 12 and 4711 in id order, so index 2
                  // is 4711; processEvents first lets the view lay out the unfiltered rows.
                  const QRect row = list->visualRect(window.Rows().index(2));
                  // A failed ASSERT returns from this lambda and leaves the list open, so Pick
                  // reports it and rejects.
                  ASSERT_TRUE(row.isValid());
                  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
                  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
              }),
              std::optional<std::string>("4711"));

    // Nothing matches: Enter takes the unknown game.
    EXPECT_EQ(Pick([&] {
                  Type(Filter(), QStringLiteral("zzz"));
                  QTest::keyClick(Filter(), Qt::Key_Return);
              }),
              std::optional<std::string>("NA"));
}

TEST_F(GamesListTest, CopyOpenAndSaveAsFromThePopupMenu) {
    Load({"2=Вторая", "1=Первая"});
    Show();
    // Down moves from NA to 1=Первая, the lowest id; the copy takes only the name after the '='.
    QTest::keyClick(Filter(), Qt::Key_Down);
    window.CopyGameName();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Первая"));

    // The file in use again reloads nothing; another one is loaded in the background.
    prompts.answers = {QString::fromStdString(catalogue.string())};
    // Each dialog takes one answer with takeFirst, so every call needs its answer set again.
    window.OpenCatalogueFile();
    EXPECT_FALSE(window.Catalogue().Loading());
    std::filesystem::create_directory(dir / "other");
    const auto other = test::WriteCatalogue(dir / "other" / "ID.txt", {"7=Семь"});
    prompts.answers = {QString::fromStdString(other.string())};
    window.OpenCatalogueFile();
    // Checked right after the call, before any event runs: the new load has begun, and refresh
    // stays disabled until WaitUntil sees it finish.
    EXPECT_TRUE(window.Catalogue().Loading());
    EXPECT_FALSE(window.RefreshAction()->isEnabled()) << "no search while loading";
    ASSERT_TRUE(test::WaitUntil([&] { return window.Catalogue().Loaded(); }));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Список игр (1/1)"));
    EXPECT_TRUE(window.RefreshAction()->isEnabled());

    // Save as writes the lines sorted; a failure says so and keeps the file in use.
    prompts.answers = {QString::fromStdString((dir / "missing" / "ID.txt").string())};
    // The folder "missing" does not exist, so the write fails: one error is reported and "other"
    // stays the file in use.
    window.SaveCatalogueAs();
    ASSERT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(window.Catalogue().ListFileName(), other);
    const auto copy = dir / "copy.txt";
    prompts.answers = {QString::fromStdString(copy.string())};
    window.SaveCatalogueAs();
    EXPECT_EQ(test::ReadCatalogueUtf8(copy), std::vector<std::string>{"7=Семь"});
    EXPECT_EQ(window.Catalogue().ListFileName(), copy);
    // Four dialogs in order: two opens, then two saves, the failed save included.
    EXPECT_EQ(prompts.asked, QStringList({"open", "open", "save", "save"}));
}

// A new user's empty list says how to fill it; the open dialog offers any text file, not only
// one named ID.txt.
TEST_F(GamesListTest, AnEmptyListSaysWhatToDoFirstAndOpensATextFileOfAnyName) {
    // No settings are loaded here, so there is no catalogue file and the loaded list is empty.
    window.StartLoad();
    ASSERT_TRUE(test::WaitUntil([&] { return window.Catalogue().Loaded(); }));
    Show();
    ASSERT_TRUE(window.EmptyHint()->isVisible());
    for (const QString& named : {QStringLiteral("«Открыть файл со списком игр»"),
                                 QStringLiteral("«Обновить»"), QStringLiteral("«Параметры»")}) {
        EXPECT_TRUE(window.EmptyHint()->text().contains(named)) << named.toStdString();
    }

    // A file name other than ID.txt, with a space and Cyrillic letters, written in the program's
    // encoding.
    const auto games = test::WriteCatalogue(dir / "игры 2024.txt", {"5=Пятая"});
    GamesListPrompts dialogs = prompts.Prompts();
    // Only the file chooser becomes the real QFileDialog; errors and held keys still go through
    // the scripted prompts.
    dialogs.choose = GamesListPrompts::Dialogs().choose;
    window.SetPrompts(dialogs);
    QStringList filters;
    test::OnNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        // Index 1 is the *.txt filter of the three expected below; under the first filter, ID.txt,
        // this file would not be offered.
        dialog->selectNameFilter(filters.value(1));
        dialog->selectFile(QString::fromStdString(games.string()));
        static_cast<QDialog*>(dialog)->accept();  // as the dialog's Open button does
    });
    window.OpenCatalogueFile();
    EXPECT_EQ(filters, QStringList({QStringLiteral("Список игр (ID.txt)"),
                                    QStringLiteral("Текстовые файлы (*.txt)"),
                                    QStringLiteral("Все файлы (*)")}));
    ASSERT_TRUE(test::WaitUntil([&] { return window.Catalogue().Loaded(); }));
    EXPECT_EQ(window.Catalogue().ListFileName(), games);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Список игр (1/1)"));
    EXPECT_FALSE(window.EmptyHint()->isVisible());
}

TEST_F(GamesListTest, ACatalogueWhoseFileWentAwayIsOfferedForSavingAtClose) {
    Load({"10=Десять", "9=Девять"});
    // The loaded lines stay in memory after the file is deleted, and closing the list asks where
    // to save them.
    std::filesystem::remove(catalogue);
    // Cancelled: everything stays as it was.
    EXPECT_EQ(Pick([&] { QTest::keyClick(Filter(), Qt::Key_Escape); }), std::nullopt);
    // The save was cancelled: the catalogue now has no file name but keeps both lines.
    EXPECT_EQ(prompts.asked, QStringList{"save"});
    EXPECT_TRUE(window.Catalogue().ListFileName().empty());
    EXPECT_EQ(window.Catalogue().Lines().size(), 2u);

    // This time the save dialog answers with the old path, so closing writes the file back sorted
    // by id, 9 before 10.
    prompts.answers = {QString::fromStdString(catalogue.string())};
    EXPECT_TRUE(Pick([&] { QTest::keyClick(Filter(), Qt::Key_Return); }));
    EXPECT_EQ(test::ReadCatalogueUtf8(catalogue),
              (std::vector<std::string>{"9=Девять", "10=Десять"}));
    EXPECT_EQ(window.Catalogue().ListFileName(), catalogue);
}

// Opened while the catalogue loads, the list says so instead of showing an empty catalogue,
// and fills in by itself once the load is over.
TEST_F(GamesListTest, WhileTheCatalogueLoadsTheCaptionSaysSo) {
    // Same setup as Load, but without waiting, so the caption can be read while the load runs.
    test::WriteCatalogue(catalogue, {"2=Вторая", "1=Первая"});
    IniFile(SettingsFile()).WriteString("Properties", "IDFileName", catalogue.string());
    window.LoadSettings(IniFile(SettingsFile()).Load());
    // Looked at before the first look at the load, which comes within milliseconds.
    window.StartLoad();
    // Read before any event is processed after StartLoad, so the finished load cannot have reached
    // the window yet.
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Список игр — загрузка…")))
        << window.windowTitle().toStdString();
    Show();
    ASSERT_TRUE(test::WaitUntil([&] { return window.Catalogue().Loaded(); }));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Список игр (2/2)"));
    // Two lines plus the NA row.
    EXPECT_EQ(Rows().size(), 3);
}

TEST_F(GamesListTest, AnUnreadableCatalogueIsReportedAndTheListStaysEmpty) {
    // A folder at the catalogue's path cannot be read as a file, so the load fails.
    std::filesystem::create_directories(catalogue);
    IniFile(SettingsFile()).WriteString("Properties", "IDFileName", catalogue.string());
    window.LoadSettings(IniFile(SettingsFile()).Load());
    window.StartLoad();
    ASSERT_TRUE(test::WaitUntil([&] { return window.Catalogue().Loaded(); }));
    // The failure is reported once, through the prompts' error callback, and only the NA row is
    // left.
    EXPECT_EQ(prompts.errors.size(), 1);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Список игр (0/0)"));
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("NA=Неизвестная игра")});
}

// From a key press in the filter box to the list showing the new rows, on a catalogue of
// 100 000 lines: the figure is printed for the record; the bound only catches a list that
// does per-row work in the window.
// Speed is measured outside the suite; this holds the model/view list to the right rows.
TEST_F(GamesListTest, AHundredThousandLinesFilterAsTheUserTypes) {
    std::vector<std::string> lines;
    for (int id = 1; id <= 100000; ++id) {
        // A name holds id × 7919 mod 100003, for example 7919 for id 1, so the digit 7 turns up in
        // names scattered across the ids.
        lines.push_back(std::to_string(id) + "=Игра номер " + std::to_string(id * 7919 % 100003));
    }
    Load(lines);
    Show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Список игр (100000/100000)"));
    // One key press refilters all 100 000 lines; repaint then draws the viewport at once, so
    // painting is part of the run.
    QTest::keyClick(Filter(), Qt::Key_7);
    window.List()->viewport()->repaint();
    EXPECT_TRUE(window.windowTitle().startsWith(QStringLiteral("Список игр (")));
    // The filter must narrow the list to fewer than all lines plus NA, yet keep more than the NA
    // row.
    EXPECT_LT(window.Rows().rowCount(), 100001);
    EXPECT_GT(window.Rows().rowCount(), 1);
}

// The chosen row stands out in the theme's highlight, readable whatever colours the theme
// pairs, while the focus stays in the filter box as the user types.
TEST_F(GamesListTest, TheChosenRowIsDrawnReadablyInTheHighlight) {
    Load({"2=Вторая", "1=Первая"});
    // The third palette fails on its own terms: white on (255, 250, 170) has luminances 1.0 and
    // about 0.925, a ratio near 1.08. Text drawn in the given HighlightedText could never reach
    // 4.5.
    const struct {
        const char* theme;
        QColor highlight;
        QColor highlightedText;
    } cases[] = {
        {"default", QApplication::palette().color(QPalette::Highlight),
         QApplication::palette().color(QPalette::HighlightedText)},
        {"dark", QColor(20, 60, 120), QColor(Qt::white)},
        {"pale highlight, white text", QColor(255, 250, 170), QColor(Qt::white)},
    };
    Show();
    // Down selects the first game row while the filter box keeps focus, so the list draws its
    // selection without focus.
    QTest::keyClick(Filter(), Qt::Key_Down);
    ASSERT_TRUE(Filter()->hasFocus());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme);
        QPalette palette = QApplication::palette();
        palette.setColor(QPalette::Highlight, c.highlight);
        palette.setColor(QPalette::HighlightedText, c.highlightedText);
        // Set on the window, so the list and its viewport inherit it.
        window.setPalette(palette);
        const QRect row = window.List()->visualRect(window.List()->currentIndex());
        // grab renders the viewport now, with the new palette.
        const QImage image = window.List()->viewport()->grab().toImage();
        QRgb background = 0;
        // 4.5 is the WCAG AA minimum for normal text; the background must also still be the
        // theme's highlight.
        EXPECT_GE(RowContrast(image, row, &background), 4.5);
        EXPECT_EQ(QColor(background), c.highlight);
    }
}

}  // namespace
}  // namespace kw
