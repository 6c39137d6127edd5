/*
 * Tests IdSearchWindow against a LoopbackHttpServer that serves pages in Windows-1251, and then
 * the games list's refresh, which runs that window. The search first asks for each candidate id,
 * then counts upwards until five pages in a row name no game. Titles not in GamePage's form, 404
 * and 500 answers, and redirects to another host count as misses. Tests act inside the modal run
 * through OnNextModal and poll with WaitUntil until Close is enabled, which marks a stopped
 * search. GamesListSearch then checks what the merge writes, shows and signals.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "app/gameslist/GamesListWindow.h"
#include "app/gameslist/IdSearchWindow.h"
#include "base/Cp1251.h"
#include "settings/IniFile.h"
#include "tests/gui/GamesListTestSupport.h"
#include "tests/gui/GuiTestSupport.h"
#include "tests/LoopbackHttpServer.h"

namespace kw {
namespace {

std::string GamePage(const std::string& title) {
    // The game's name sits between "Каталог // " and " // Игры" in the title, with CR LF line
    // ends, encoded in Windows-1251; the search reads the name out of this title.
    return cp1251::FromUtf8("<html>\r\n<head>\r\n<TITLE>Каталог // " + title +
                            " // Игры</TITLE>\r\n</head>\r\n");
}

IdSearchOptions Quick(const std::string& base) {
    IdSearchOptions options;
    options.BaseUrl = base;
    // 20 ms between requests keeps a run of eight pages short.
    options.IntervalMs = 20;
    return options;
}

QString Label(const IdSearchWindow& window) {
    return window.Label()->text();
}

// Runs the search window modally; act is called once it shows and must end with it closed.
void RunModal(IdSearchWindow& window, const std::function<void(IdSearchWindow&)>& act) {
    // Queued before exec so that it runs inside the dialog's loop; if act leaves the window open,
    // exec never returns.
    test::OnNextModal([&](QWidget*) { act(window); });
    window.exec();
}

TEST(IdSearchWindow, FindsTitlesCountsMissesAndStopsByItselfThenEscCloses) {
    test::LoopbackHttpServer server;
    // The &amp; in this title comes back as & in the found line.
    server.Serve("/games/4", {200, GamePage("Шашки &amp; шахматы")});
    // This page answers 200, but its title is not in the catalogue form, so id 5 counts as a miss.
    server.Serve("/games/5", {200, "<html><title>no game here</title>"});
    server.Serve("/games/9", {200, GamePage("Девятая")});
    // 4, 5 and 9 are the candidates, asked in this order.
    IdSearchWindow window(nullptr, Quick(server.Url("/games/")), {4, 5, 9});
    QStringList captions;
    QStringList progress;
    RunModal(window, [&](IdSearchWindow& w) {
        EXPECT_TRUE(w.StopButton()->isEnabled());
        EXPECT_FALSE(w.CloseButton()->isEnabled());
        // Each poll records the caption and the progress text, so a state that starts and ends
        // between two polls goes unseen.
        ASSERT_TRUE(test::WaitUntil([&] {
            captions << w.windowTitle();
            progress << w.Progress()->text();
            return w.CloseButton()->isEnabled();
        }));
        EXPECT_FALSE(w.StopButton()->isEnabled());
        EXPECT_EQ(Label(w), QStringLiteral("Найдено новых игр: 2"));
        EXPECT_EQ(QApplication::focusWidget(), w.CloseButton());
        // Escape on a stopped search closes it, and the result is Accepted.
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(window.Found(), (std::vector<std::string>{cp1251::FromUtf8("4=Шашки & шахматы"),
                                                        cp1251::FromUtf8("9=Девятая")}));
    // The candidates, then upwards until five pages in a row name no game.
    std::vector<std::string> expected = {"/games/4", "/games/5", "/games/9"};
    // After the hit at 9, ids 10 to 14 all miss, and the fifth miss in a row ends the search, so
    // 15 is never asked for.
    for (int id = 10; id <= 14; ++id) {
        expected.push_back("/games/" + std::to_string(id));
    }
    EXPECT_EQ(server.Requests(), expected);
    EXPECT_TRUE(captions.contains(QStringLiteral("Поиск ID ...")));
    EXPECT_TRUE(captions.contains(QStringLiteral("Поиск ID ")));
    // At id 12, ids 10 and 11 have missed, so 2 of 5, with 4 and 9 found.
    EXPECT_TRUE(
        progress.contains(QStringLiteral("Проверка ID 12 · найдено: 2 · промахов подряд: 2 из 5")))
        << progress.join(QLatin1Char('\n')).toStdString();
    // Once stopped, the progress text no longer names a current id.
    EXPECT_EQ(window.Progress()->text(), QStringLiteral("Найдено: 2 · промахов подряд: 5 из 5"));
}

TEST(IdSearchWindow, StopAndEscEndARunningSearchAndTheFirstEscDoesNotClose) {
    test::LoopbackHttpServer server;
    server.Serve("/games/1", {200, GamePage("Первая")});
    // The fourth field keeps the request open with no answer, so the search hangs on id 2 until it
    // is stopped.
    server.Serve("/games/2", {200, "", "", true});  // never answers
    for (const bool byEsc : {false, true}) {
        SCOPED_TRACE(byEsc ? "Esc" : "Stop");
        IdSearchWindow window(nullptr, Quick(server.Url("/games/")), {1, 2});
        RunModal(window, [&](IdSearchWindow& w) {
            // Waits until the fetch of id 2 is in flight, so Stop and Escape both break off a
            // running request.
            ASSERT_TRUE(test::WaitUntil(
                [&] { return w.Search().Fetching() && w.Search().CurrentId() == 2; }));
            if (byEsc) {
                QTest::keyClick(&w, Qt::Key_Escape);
            } else {
                QTest::mouseClick(w.StopButton(), Qt::LeftButton);
            }
            // The first Escape only stops the search; the window stays open with what it found so
            // far.
            EXPECT_TRUE(w.isVisible());
            EXPECT_FALSE(w.Search().Fetching());
            EXPECT_EQ(Label(w), QStringLiteral("Найдено новых игр: 1"));
            EXPECT_TRUE(w.CloseButton()->isEnabled());
            // The title bar cannot close it before it stopped; now a close request closes.
            w.close();
        });
        EXPECT_FALSE(window.isVisible());
        // Id 1 was found before the stop; the hanging id 2 adds nothing.
        EXPECT_EQ(window.Found(), std::vector<std::string>{cp1251::FromUtf8("1=Первая")});
    }
}

TEST(IdSearchWindow, ASiteThatCannotBeReachedEndsWithTheConnectionMessage) {
    IdSearchWindow window(nullptr, Quick(test::LoopbackHttpServer::RefusedUrl("/games/")), {1});
    RunModal(window, [&](IdSearchWindow& w) {
        ASSERT_TRUE(test::WaitUntil([&] { return w.CloseButton()->isEnabled(); }));
        // The label shows the connection failure instead of a count.
        EXPECT_EQ(Label(w), QStringLiteral("Невозможно установить соединение"));
        QTest::mouseClick(w.CloseButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(window.Found().empty());
}

// The refresh button of the games list: the search runs from the list's candidates, and what
// it finds is merged, saved and shown.
class GamesListSearch : public test::GuiTest {
protected:
    void Load(const std::vector<std::string>& lines, const std::string& site) {
        test::WriteCatalogue(catalogue, lines);
        IniFile ini(SettingsFile());
        ini.WriteString("Properties", "IDFileName", catalogue.string());
        // The search asks the site named by Catalogue/BaseUrl. The prompts go in before
        // LoadSettings so that errors raised while loading reach them.
        ini.WriteString("Catalogue", "BaseUrl", site);
        list.SetPrompts(prompts.Prompts());
        list.LoadSettings(ini.Load());
        list.StartLoad();
        ASSERT_TRUE(test::WaitUntil([&] { return list.Catalogue().Loaded(); }));
        // Shown without a modal loop; the refresh action opens the search window modally over it.
        list.show();
    }
    // Presses the refresh button (or the command given) and closes the search window once it
    // has stopped, after the stopped window was given to the test.
    QString Refresh(QAction* command = nullptr,
                    const std::function<void(IdSearchWindow&)>& stopped = nullptr) {
        QString label;
        // Queued before trigger because trigger runs the search window's modal loop and returns
        // only after Close; label is filled inside that loop.
        test::OnNextModal([&](QWidget* modal) {
            auto* search = qobject_cast<IdSearchWindow*>(modal);
            ASSERT_NE(search, nullptr);
            // prompts.keys defaults to Ctrl, so the window must choose the 200 ms interval.
            EXPECT_EQ(search->Search().TimerInterval(), 200) << "Ctrl held: the fast search";
            ASSERT_TRUE(test::WaitUntil([&] { return search->CloseButton()->isEnabled(); }));
            label = Label(*search);
            if (stopped) {
                stopped(*search);
            }
            QTest::mouseClick(search->CloseButton(), Qt::LeftButton);
        });
        (command != nullptr ? command : list.RefreshAction())->trigger();
        return label;
    }

    const std::filesystem::path catalogue = dir / "ID.txt";
    test::ScriptedCataloguePrompts prompts;
    GamesListWindow list{nullptr};
    // Counts CatalogueChanged signals once a test connects it.
    int changes = 0;
};

TEST_F(GamesListSearch, FoundLinesAreMergedSavedAndShown) {
    test::LoopbackHttpServer server;
    server.Serve("/games/8", {200, GamePage("Восьмая")});
    server.Serve("/games/10", {200, GamePage("Десятая")});
    // With 7 and 9 in the catalogue, the first request is 8, the id missing between them.
    Load({"9=Девятая", "7=Седьмая"}, server.Url("/games/"));
    QObject::connect(&list, &GamesListWindow::CatalogueChanged, [&] { ++changes; });

    // Every name here ends in "ая", so the filtered caption still counts 4 of 4 after the merge;
    // row 0, the NA row, is selected.
    list.FilterEdit()->setText(QStringLiteral("ая"));
    EXPECT_EQ(Refresh(), QStringLiteral("Найдено новых игр: 2"));
    EXPECT_EQ(server.Requests().front(), "/games/8");
    EXPECT_EQ(test::ReadCatalogueUtf8(catalogue),
              (std::vector<std::string>{"7=Седьмая", "8=Восьмая", "9=Девятая", "10=Десятая"}));
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Список игр (4/4)"));
    EXPECT_EQ(list.SelectedRow(), 0);
    EXPECT_EQ(list.Catalogue().GameNameById("10", true), cp1251::FromUtf8("Десятая  "));
    // Two merged lines raise a single CatalogueChanged.
    EXPECT_EQ(changes, 1);
}

// What the search found is listed; the lines the user drops are not merged.
TEST_F(GamesListSearch, TheFoundLinesAreListedAndTheDroppedOnesAreNotMerged) {
    test::LoopbackHttpServer server;
    for (const auto& [id, title] :
         {std::pair{8, "Восьмая"}, {10, "Десятая"}, {11, "Одиннадцатая"}}) {
        // 8, 10 and 11 are served; 7 and 9 are already in the catalogue, so the found list holds
        // three lines in id order.
        server.Serve("/games/" + std::to_string(id), {200, GamePage(title)});
    }
    Load({"9=Девятая", "7=Седьмая"}, server.Url("/games/"));
    QStringList progress;
    EXPECT_EQ(Refresh(nullptr,
                      [&](IdSearchWindow& search) {
                          QListWidget* found = search.FoundList();
                          ASSERT_EQ(found->count(), 3);
                          EXPECT_EQ(found->item(1)->text(), QStringLiteral("10=Десятая"));
                          // Drop is enabled only while a found line is selected.
                          EXPECT_FALSE(search.DropButton()->isEnabled());
                          found->item(1)->setSelected(true);
                          ASSERT_TRUE(search.DropButton()->isEnabled());
                          QTest::mouseClick(search.DropButton(), Qt::LeftButton);
                          EXPECT_EQ(found->count(), 2);
                          EXPECT_FALSE(search.DropButton()->isEnabled());
                          // The progress still reads 3 found after the drop: it counts what the
                          // search found, not what will be merged.
                          progress << search.Progress()->text();
                      }),
              QStringLiteral("Найдено новых игр: 3"));
    EXPECT_EQ(progress, QStringList{QStringLiteral("Найдено: 3 · промахов подряд: 5 из 5")});
    // 10 was dropped, so only 8 and 11 join the file.
    EXPECT_EQ(test::ReadCatalogueUtf8(catalogue),
              (std::vector<std::string>{"7=Седьмая", "8=Восьмая", "9=Девятая", "11=Одиннадцатая"}));
}

// Error pages, pages that are not there and redirects to another host name no game, however
// they are titled: a site that answers only those adds nothing.
TEST_F(GamesListSearch, ASiteAnsweringErrorsAndRedirectsElsewhereAddsNothing) {
    test::LoopbackHttpServer server;
    test::LoopbackHttpServer elsewhere;
    elsewhere.Serve("/games/10", {200, GamePage("Чужая")});
    // A URL for the second server under a different host name than the site's.
    const std::string otherHost = elsewhere.UrlAsLocalhost("/games/10");
    server.Serve("/games/8", {500, GamePage("Ошибка")});
    // A 302 to the other host with a game-style title; the page still names no game, and elsewhere
    // gets no request.
    server.Serve("/games/10", {302, GamePage("Переезд"), otherHost});
    // 404 answers from 11 on keep the miss run going, though only 11 to 14 are asked for.
    for (int id = 11; id <= 20; ++id) {
        server.Serve("/games/" + std::to_string(id), {404, GamePage("Нет такой")});
    }
    Load({"9=Девятая", "7=Седьмая"}, server.Url("/games/"));
    const auto before = test::ReadCatalogueUtf8(catalogue);
    QObject::connect(&list, &GamesListWindow::CatalogueChanged, [&] { ++changes; });
    int listed = -1;
    EXPECT_EQ(
        Refresh(nullptr, [&](IdSearchWindow& search) { listed = search.FoundList()->count(); }),
        QStringLiteral("Найдено новых игр: 0"));
    EXPECT_EQ(listed, 0);
    // 8, then 10 (the last candidate, the first miss) and 11 to 14.
    EXPECT_EQ(server.Requests().size(), 6u);
    EXPECT_TRUE(elsewhere.Requests().empty());
    // With nothing found, the file keeps its lines, the caption its counts, and no
    // CatalogueChanged is sent.
    EXPECT_EQ(test::ReadCatalogueUtf8(catalogue), before);
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Список игр (2/2)"));
    EXPECT_EQ(changes, 0);
}

// The list's popup menu offers the same search as the button.
TEST_F(GamesListSearch, ThePopupMenuRunsTheSearchToo) {
    test::LoopbackHttpServer server;
    server.Serve("/games/8", {200, GamePage("Восьмая")});
    Load({"7=Седьмая"}, server.Url("/games/"));
    QAction* item = nullptr;
    // Finds the command by its menu text; if two actions share the text, the last one wins.
    for (QAction* action : list.PopupMenu()->actions()) {
        if (action->text() == QStringLiteral("Поиск ID на сайте")) {
            item = action;
        }
    }
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    // The same Refresh helper checks the 200 ms interval and closes the window, this time
    // triggered from the menu item.
    EXPECT_EQ(Refresh(item), QStringLiteral("Найдено новых игр: 1"));
    EXPECT_EQ(test::ReadCatalogueUtf8(catalogue),
              (std::vector<std::string>{"7=Седьмая", "8=Восьмая"}));
}

TEST_F(GamesListSearch, LinesAnotherProgramAddedMeanwhileSurviveTheMerge) {
    test::LoopbackHttpServer server;
    server.Serve("/games/8", {200, GamePage("Восьмая")});
    Load({"7=Седьмая"}, server.Url("/games/"));
    // The file is rewritten after the load, adding 30; the merged file still has 30, sorted in
    // after 8.
    test::WriteCatalogue(catalogue, {"7=Седьмая", "30=Тридцатая"});
    EXPECT_EQ(Refresh(), QStringLiteral("Найдено новых игр: 1"));
    EXPECT_EQ(test::ReadCatalogueUtf8(catalogue),
              (std::vector<std::string>{"7=Седьмая", "8=Восьмая", "30=Тридцатая"}));
    // The caption counts 30 too, so the list shows the merged file rather than the lines loaded
    // earlier.
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Список игр (3/3)"));
}

TEST_F(GamesListSearch, AFailedConnectionChangesNothing) {
    Load({"2=Вторая", "1=Первая"}, test::LoopbackHttpServer::RefusedUrl("/games/"));
    const auto before = test::ReadCatalogueUtf8(catalogue);
    QObject::connect(&list, &GamesListWindow::CatalogueChanged, [&] { ++changes; });
    // The connection failure shows only in the search window's label.
    EXPECT_EQ(Refresh(), QStringLiteral("Невозможно установить соединение"));
    EXPECT_EQ(test::ReadCatalogueUtf8(catalogue), before);
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Список игр (2/2)"));
    EXPECT_EQ(changes, 0);
    // Nothing goes through the list's error prompt for a failed connection.
    EXPECT_TRUE(prompts.errors.isEmpty());
}

}  // namespace
}  // namespace kw
