/*
 * Tests the catalogue ID search: reading the game title from a page, decoding title entities, the
 * search loop against a loopback HTTP server, site-address checks and the keyboard options. The
 * Search fixture builds an IdSearch with a tiny interval and a short transfer timeout. That search
 * shares one PageFetchReportQueue with RunIdSearch, which drives it to its end without a window.
 * Results are read back from the server's request log and from the search's Found lines, its
 * status, label and button states. Pages are written here in UTF-8 and served as CP1251, and found
 * titles are turned back into UTF-8 before comparison.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Cp1251.h"
#include "base/Error.h"
#include "catalogue/CatalogueSite.h"
#include "catalogue/GamePageTitle.h"
#include "catalogue/IdSearch.h"
#include "catalogue/IdSearchRunner.h"
#include "tests/LoopbackHttpServer.h"

namespace kw {
namespace {

// Test text is UTF-8 and is turned into the CP1251 bytes the page parser works on, so Cyrillic
// titles stay readable here; ToUtf8 turns results back before they are compared.
std::string W(const std::string& utf8) {
    return cp1251::FromUtf8(utf8);
}

// The cases show the rules: only the first line holding a title tag decides, the tag must start
// that line after blanks only and matches in any letter case, a line ends at \r or \n, tab, DEL
// and NUL bytes become spaces, and the middle part keeps its inner spacing, so "//  two  //"
// yields " two ".
TEST(GamePageTitle, TakesTheMiddlePartOfTheFirstTitleLine) {
    const struct {
        std::string page;
        std::optional<std::string> title;
    } cases[] = {
        {"<html>\r\n<title>Сайт // Игра // Раздел</title>\r\n", "Игра"},
        {"  \t<TiTlE>a // b c // d", "b c"},
        {"x\r<TITLE>a //  two  // d\ry", " two "},
        {"<title>A // B //", "B"},
        {"<title>a ////", ""},
        {"<title>a // //", ""},
        {"<title>a //x//", ""},
        {"<title>Only // one part</title>", std::nullopt},
        {"<html><title>Not // at the // start</title>", std::nullopt},
        {"<head>\n</head>", std::nullopt},
        {"", std::nullopt},
        // The first title line decides, even without a game.
        {"<title>none</title>\n<title>a // b // c</title>", std::nullopt},
        {"<title>a // &amp;lt;&gt;&quot;&nbsp;&copy;&reg;&trade;&AMP; // c", "<>\" ©®™&AMP;"},
        {std::string("<title>a // tab\there\x7F nul") + '\0' + "! // c", "tab here  nul !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const std::optional<std::string> title = ExtractGameTitle(W(c.page));
        // A title found where none is expected, or the reverse, fails here before any text is
        // compared.
        ASSERT_EQ(title.has_value(), c.title.has_value());
        if (title) {
            EXPECT_EQ(cp1251::ToUtf8(*title), *c.title);
        }
    }
}

// &amp; is replaced first and each entity only once, so &amp;quot; ends as a quote while &amp;amp;
// only loses one level; names are case-sensitive and need their semicolon, so &Amp; and &nbsp stay
// as they are.
TEST(GamePageTitle, DecodesEntitiesInTheGivenOrder) {
    EXPECT_EQ(DecodeTitleEntities("&amp;quot;&amp;amp;&lt;b&gt;"), "\"&amp;<b>");
    EXPECT_EQ(DecodeTitleEntities("&Amp;&nbsp&"), "&Amp;&nbsp&");
}

// Builds a page in the catalogue's form, with CRLF lines and the game name as the middle of three
// title parts.
std::string GamePage(const std::string& title) {
    return W("<html>\r\n<head>\r\n<TITLE>Каталог // " + title + " // Игры</TITLE>\r\n</head>\r\n");
}

// A search against the loopback server, run to its end without a window.
class Search : public ::testing::Test {
protected:
    // Each call replaces the previous search, so one test can run several searches against the
    // same server and queue; the 1 ms interval and 300 ms transfer timeout keep whole runs and
    // stalled fetches short.
    IdSearch& Make(const std::string& base, int missFactor = 1) {
        IdSearchOptions options;
        options.BaseUrl = base;
        options.IntervalMs = 1;
        options.MissFactor = missFactor;
        options.Internet.TransferTimeoutMs = 300;
        search = std::make_unique<IdSearch>(options, queue);
        return *search;
    }
    // Runs the search to its end; the last argument, when given, is called with the search as it
    // goes, as the progress test uses.
    void RunToEnd() { RunIdSearch(*search, queue, nullptr, nullptr); }
    // The IDs of the requested game pages, in order.
    std::vector<int> RequestedIds() const {
        std::vector<int> ids;
        for (const std::string& path : server.Requests()) {
            // Valid only while every request went to /games/<id>: the number after that prefix is
            // the ID.
            ids.push_back(std::stoi(path.substr(std::string("/games/").size())));
        }
        return ids;
    }
    std::vector<std::string> FoundUtf8() const {
        std::vector<std::string> lines;
        for (const std::string& line : search->Found()) {
            lines.push_back(cp1251::ToUtf8(line));
        }
        return lines;
    }

    // The server and its request log outlive every Make call in a test, while search is replaced
    // each time.
    test::LoopbackHttpServer server;
    PageFetchReportQueue queue;
    std::unique_ptr<IdSearch> search;
};

TEST_F(Search, TriesCandidatesThenCountsMissesUntilFiveInARow) {
    // A title with a single part, a page without a title line and an empty body each count as a
    // miss.
    server.Serve("/games/3", {200, W("<title>Каталог // без второй части</title>")});
    server.Serve("/games/4", {200, "<html><body>no title line</body></html>"});
    server.Serve("/games/10", {200, ""});
    // A page of several kilobytes with its title near the top: a hit.
    server.Serve("/games/11", {200, GamePage("Шашки &amp; шахматы") + std::string(6000, ' ')});
    // Candidates below 1 are skipped; 2 gets the server's 404 page.
    Make(server.Url("/games/")).Candidates = {-5, 0, 2, 3, 4, 10};
    RunToEnd();
    // Candidates 2, 3, 4 and 10 all miss without ending the search; after them the IDs go on at
    // 11, a hit, and 12 to 16 are the five misses in a row that stop it.
    EXPECT_EQ(RequestedIds(), (std::vector<int>{2, 3, 4, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(FoundUtf8(), std::vector<std::string>{"11=Шашки & шахматы"});
    // After a normal end the search is exhausted, Stop is disabled and Close enabled.
    EXPECT_EQ(search->Status(), IdSearch::kStatusNormal);
    EXPECT_TRUE(search->Exhausted());
    EXPECT_EQ(search->Label(), "Найдено новых игр: 1");
    EXPECT_FALSE(search->StopEnabled());
    EXPECT_TRUE(search->CloseEnabled());
    EXPECT_EQ(search->Caption().rfind("Поиск ID ", 0), 0u);
}

TEST_F(Search, MissFactorLengthensTheRunOfMisses) {
    server.Serve("/games/1", {200, GamePage("Первая")});
    for (const int factor : {1, 2}) {
        SCOPED_TRACE(factor);
        Make(server.Url("/games/"), factor).Candidates = {1};
        // The server keeps its log across both passes, so only requests made after this point
        // belong to this pass.
        const size_t before = server.Requests().size();
        RunToEnd();
        // The run of misses allowed is five times MissFactor: one hit, then 5 misses for factor 1
        // or 10 for factor 2, giving 6 and 11 requests.
        EXPECT_EQ(server.Requests().size() - before, 1u + 5u * factor);
        EXPECT_EQ(FoundUtf8(), std::vector<std::string>{"1=Первая"});
    }
}

// The progress row as the window shows it after each step, and lines dropped while the search
// runs: they are not merged, and the search and its counts go on as before.
TEST_F(Search, ProgressNamesTheIdTheFindsAndTheMissesAgainstTheLimitAndDroppedLinesStayOut) {
    for (int id = 1; id <= 3; ++id) {
        server.Serve("/games/" + std::to_string(id), {200, GamePage("Игра " + std::to_string(id))});
    }
    Make(server.Url("/games/")).Candidates = {1};
    std::vector<std::string> progress;
    RunIdSearch(*search, queue, nullptr, [&](const IdSearch& s) {
        // Only changes are kept, so each distinct row appears once however often the callback
        // runs.
        if (progress.empty() || progress.back() != s.ProgressText()) {
            progress.push_back(s.ProgressText());
        }
        // Both counts are 2 only right after the second find: after the drop the list holds one
        // line, and after the third find the count is 3, so the drop happens once.
        if (s.Found().size() == 2 && s.FoundCount() == 2) {
            search->DropFound({0, 7, 0});
        }
    });
    std::vector<std::string> expected;
    const auto row = [](int id, int found, int misses) {
        return "Проверка ID " + std::to_string(id) + " · найдено: " + std::to_string(found) +
               " · промахов подряд: " + std::to_string(misses) + " из 5";
    };
    // IDs 1 to 3 are hits and 4 to 8 are the five misses; while each ID is checked the row shows
    // the misses before it, and after the fifth the row becomes the summary.
    for (int id = 1; id <= 4; ++id) {
        expected.push_back(row(id, id - 1, 0));
    }
    for (int misses = 1; misses <= 4; ++misses) {
        expected.push_back(row(4 + misses, 3, misses));
    }
    expected.push_back("Найдено: 3 · промахов подряд: 5 из 5");
    EXPECT_EQ(progress, expected);
    // The dropped first line stays out, while the label still counts all three finds.
    EXPECT_EQ(FoundUtf8(), (std::vector<std::string>{"2=Игра 2", "3=Игра 3"}));
    EXPECT_EQ(search->Label(), "Найдено новых игр: 3");
}

TEST_F(Search, ConnectionFailureStopsAndKeepsWhatWasFound) {
    server.Serve("/games/1", {200, GamePage("Есть")});
    // The fourth field makes the server stall on this page; the short transfer timeout turns that
    // into a connection failure.
    server.Serve("/games/2", {200, "", "", true});  // stalls
    Make(server.Url("/games/")).Candidates = {1};
    RunToEnd();
    EXPECT_EQ(search->Status(), IdSearch::kStatusNoConnection);
    EXPECT_EQ(search->Label(), "Невозможно установить соединение");
    EXPECT_EQ(FoundUtf8(), std::vector<std::string>{"1=Есть"});

    // Nothing listens at this address, and the fresh search carries nothing over from the one
    // before.
    Make(test::LoopbackHttpServer::RefusedUrl("/games/")).Candidates = {1};
    RunToEnd();
    EXPECT_EQ(search->Status(), IdSearch::kStatusNoConnection);
    EXPECT_TRUE(search->Found().empty());
}

TEST_F(Search, ErrorAnswersAndRedirectsToAnotherHostAreMisses) {
    test::LoopbackHttpServer elsewhere;
    elsewhere.Serve("/games/2", {200, GamePage("Чужая")});
    const std::string otherHost = elsewhere.UrlAsLocalhost("/games/2");
    server.Serve("/games/1", {500, GamePage("Ошибка")});
    // A redirect to another host is a miss and is not followed, while the same-server redirect of
    // ID 3 to /pages/3 is followed and its page is a hit.
    server.Serve("/games/2", {302, GamePage("Переезд"), otherHost});
    server.Serve("/games/3", {302, "", "/pages/3"});
    server.Serve("/pages/3", {200, GamePage("Третья")});
    // A site that answers every other ID with a titled 404 page: the misses end the search.
    for (int id = 4; id <= 20; ++id) {
        // Each 404 carries a proper game title, yet still counts as a miss.
        server.Serve("/games/" + std::to_string(id), {404, GamePage("Not Found")});
    }
    Make(server.Url("/games/")).Candidates = {1, 2, 3};
    RunToEnd();
    EXPECT_EQ(FoundUtf8(), std::vector<std::string>{"3=Третья"});
    EXPECT_EQ(search->Status(), IdSearch::kStatusNormal);
    EXPECT_TRUE(search->Exhausted());
    EXPECT_EQ(server.Requests().size(), 9u);  // 1, 2, 3 and its page, then 4 to 8
    EXPECT_TRUE(elsewhere.Requests().empty());
}

TEST_F(Search, EmptyOrInvalidBaseAddressStopsAtOnce) {
    const std::string noConnection = "Невозможно установить соединение";
    const std::string webOnly = "Адрес сайта не подходит: разрешены только адреса http и https";
    const struct {
        std::string base;
        int status;
        std::string label;
    } cases[] = {
        {"", IdSearch::kStatusNoConnection, noConnection},
        {"games/", IdSearch::kStatusNoConnection, noConnection},
        {"https://exa mple/games/", IdSearch::kStatusNoConnection, noConnection},
        {"file:///tmp/games/", IdSearch::kStatusNotWebAddress, webOnly},
        {"ftp://127.0.0.1/games/", IdSearch::kStatusNotWebAddress, webOnly},
        {"FTP://127.0.0.1/games/", IdSearch::kStatusNotWebAddress, webOnly},
    };
    // Empty, relative and space-holding addresses fail as no connection; a scheme other than http
    // or https, in any letter case, gets its own status.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        Make(c.base).Candidates = {1};
        // Show checks the address at once: the timer never starts, Stop stays off and the label
        // gives the reason; a later tick starts no fetch, so no request reaches the server.
        search->Show();
        EXPECT_FALSE(search->TimerOn());
        EXPECT_FALSE(search->StopEnabled());
        EXPECT_EQ(search->Status(), c.status);
        EXPECT_EQ(search->Label(), c.label);
        search->TimerTick();
        EXPECT_FALSE(search->Fetching());
    }
    EXPECT_TRUE(server.Requests().empty());
}

// What the properties dialog accepts as the site: exactly what the search would fetch from.
TEST(CatalogueSite, OnlyHttpAndHttpsAddressesWithAHostAreAccepted) {
    const struct {
        std::string base;
        bool accepted;
    } cases[] = {
        {kDefaultCatalogueBaseUrl, true},
        {"http://127.0.0.1:8080/games/", true},
        {"HTTPS://Catalogue.example/game?id=", true},
        {"", false},
        {"games/", false},
        {"ftp://catalogue.example/games/", false},
        {"file:///tmp/games/", false},
        {"https://exa mple/games/", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        // An empty problem text means accepted; the scheme matches in any letter case, and each
        // non-empty rejected address gets a message naming both allowed prefixes.
        const std::string problem = CatalogueSiteProblem(c.base);
        EXPECT_EQ(problem.empty(), c.accepted) << problem;
        if (!c.accepted && !c.base.empty()) {
            EXPECT_NE(problem.find("http:// или https://"), std::string::npos) << problem;
        }
    }
}

TEST_F(Search, EscapeStopsARunningFetchThenCloses) {
    server.Serve("/games/5", {200, "", "", true});
    Make(server.Url("/games/")).Candidates = {5};
    search->Show();
    // Show starts the timer with the label "..."; the first tick starts the fetch and stops the
    // timer while the fetch is open.
    EXPECT_TRUE(search->TimerOn());
    EXPECT_EQ(search->Label(), "...");
    search->TimerTick();
    EXPECT_TRUE(search->Fetching());
    EXPECT_FALSE(search->TimerOn());
    EXPECT_EQ(search->Caption(), "Поиск ID .");

    // The first Escape only cancels the fetch and sets the label to the count; the window stays
    // open.
    search->Escape();
    EXPECT_FALSE(search->Fetching());
    EXPECT_EQ(search->Label(), "Найдено новых игр: 0");
    EXPECT_FALSE(search->Closed());
    // A report that was already on its way finds no fetch.
    search->OnFetchDone();
    search->OnFetchFailed();
    EXPECT_EQ(search->Status(), IdSearch::kStatusNormal);
    // With nothing running, a second Escape closes the window.
    search->Escape();
    EXPECT_TRUE(search->Closed());
}

TEST(IdSearchOptions, CtrlShortensTheIntervalAndShiftMultipliesTheMisses) {
    const IdSearchOptions plain = IdSearchOptions::ForKeys("http://h/games/", false, false);
    const IdSearchOptions both = IdSearchOptions::ForKeys("http://h/games/", true, true);
    EXPECT_EQ(plain.IntervalMs, 1000);
    EXPECT_EQ(plain.MissFactor, 1);
    EXPECT_EQ(both.IntervalMs, 200);
    EXPECT_EQ(both.MissFactor, 100);
    IdSearchOptions bad = plain;
    bad.MissFactor = 0;
    // The constructor needs a queue even though this search never runs.
    PageFetchReportQueue relay;
    EXPECT_THROW(IdSearch(bad, relay), Error);
}

}  // namespace
}  // namespace kw
