/*
 * Tests the game catalogue, a list file of "number=title" lines in Windows-1251 that GameCatalogue
 * loads in the background, sorts by number and filters for display. A load starts with StartLoad
 * or OpenFile. Its lines become visible only when PollLoad or WaitForLoad takes it over, and until
 * then the catalogue answers as if it were empty. Found games are merged through
 * MergeIntoCatalogueFile, which waits for a FileLock on the file and keeps the lines other
 * programs wrote, and FoundGamesSaver writes found lines at a set interval. Further tests cover
 * title shortening and wrapping, the candidate ids for new games, and the id helpers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "base/Cp1251.h"
#include "base/Error.h"
#include "base/FileIo.h"
#include "base/FileLock.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueLines.h"
#include "catalogue/FoundGamesSaver.h"
#include "catalogue/GameCatalogue.h"
#include "catalogue/GameHint.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

// Windows-1251 text from a UTF-8 literal.
std::string W(const std::string& utf8) {
    return cp1251::FromUtf8(utf8);
}

void WriteText(const std::filesystem::path& path, const std::string& bytes) {
    // The string's bytes go to WriteFileAtomically unchanged, so Windows-1251 text reaches the
    // file as it is.
    WriteFileAtomically(path,
                        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::string ReadText(const std::filesystem::path& path) {
    // 1 << 20 is the byte limit passed to ReadFileBytes, which is more than these test files need.
    const std::vector<uint8_t> bytes = ReadFileBytes(path, 1 << 20);
    return std::string(bytes.begin(), bytes.end());
}

void Load(GameCatalogue& catalogue, const std::filesystem::path& path) {
    catalogue.SetListFileName(path);
    // An ASSERT inside a helper leaves only the helper, so the calling test carries on after a
    // failed load.
    ASSERT_TRUE(catalogue.StartLoad());
    catalogue.WaitForLoad();
    ASSERT_TRUE(catalogue.Loaded());
}

// A catalogue loaded from a file of the given lines (UTF-8 in the test, CR LF ends).
class Catalogue : public ::testing::Test {
protected:
    // Each UTF-8 line is converted to Windows-1251, ended with CR LF, written to ID.txt in the
    // temporary folder and loaded.
    void LoadLines(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) {
            text += W(line) + "\r\n";
        }
        WriteText(dir / "ID.txt", text);
        Load(catalogue, dir / "ID.txt");
    }
    std::vector<std::string> Shown(const FilterResult& result) const {
        std::vector<std::string> rows;
        for (const int row : result.Rows) {
            // RowText gives Windows-1251 text, which is converted back to UTF-8 for comparison.
            rows.push_back(cp1251::ToUtf8(catalogue.RowText(row)));
        }
        return rows;
    }

    test::TempDir dir;
    GameCatalogue catalogue;
};

TEST_F(Catalogue, LoadsAnyLineEndSortsByNumberAndKeepsDuplicates) {
    // No end after the last line; a blank line; "10" after "9" only when compared as numbers.
    WriteText(dir / "ID.txt", W("10=Doom\r\n9=Quake\r57=Шашки\n\n157=Игра=2\r\n57=Шахматы\r\n"
                                "нет=без номера\r\n-3=минус\r\n12=Конец"));
    // Lines ending in CR LF, a lone CR, a lone LF or nothing are all split, and the blank line is
    // dropped.
    Load(catalogue, dir / "ID.txt");
    // "нет" has no number and sorts as id 0, between -3 and 9. The two lines with id 57 keep their
    // file order, and the title in "157=Игра=2" keeps its second '='.
    const std::vector<std::string> expected = {"-3=минус",   "нет=без номера", "9=Quake",
                                               "10=Doom",    "12=Конец",       "57=Шашки",
                                               "57=Шахматы", "157=Игра=2"};
    std::vector<std::string> lines;
    for (const std::string& line : catalogue.Lines()) {
        lines.push_back(cp1251::ToUtf8(line));
    }
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(catalogue.Ids(), (std::vector<int32_t>{-3, 0, 9, 10, 12, 57, 57, 157}));
    // UpperLines holds an upper-cased copy of each line at the same index, here the sixth one.
    EXPECT_EQ(catalogue.UpperLines()[5], W("57=ШАШКИ"));
    EXPECT_TRUE(catalogue.LoadError().empty());

    // Saved sorted, CR LF after every line, duplicates kept; the file becomes the list's file.
    catalogue.SaveAs(dir / "saved.txt");
    EXPECT_EQ(catalogue.ListFileName(), dir / "saved.txt");
    std::string expectedText;
    for (const std::string& line : expected) {
        expectedText += W(line) + "\r\n";
    }
    EXPECT_EQ(ReadText(dir / "saved.txt"), expectedText);
}

TEST_F(Catalogue, MissingFileLoadsEmptyAndAnswersUnknown) {
    GameCatalogue fresh;
    EXPECT_FALSE(fresh.Loaded());
    Load(fresh, dir / "absent.txt");
    // With no lines the only row is the unknown-game row, and the caption shows 0 of 0.
    const FilterResult result = fresh.ApplyFilter("");
    EXPECT_EQ(Shown(result), std::vector<std::string>{"NA=Неизвестная игра"});
    EXPECT_EQ(result.Caption(), "Список игр (0/0)");
    // Every id then gets the unknown title with two trailing spaces, and 1 is the only candidate.
    EXPECT_EQ(fresh.GameNameById("1", true), W("Неизвестная игра  "));
    EXPECT_EQ(fresh.CandidateIds(), std::vector<int32_t>{1});

    // No file name at all completes at once as well.
    GameCatalogue unnamed;
    ASSERT_TRUE(unnamed.StartLoad());
    unnamed.WaitForLoad();
    EXPECT_TRUE(unnamed.Loaded());
}

TEST_F(Catalogue, CountsAsEmptyUntilTheLoadIsTakenOver) {
    LoadLines({"1=Один", "2=Два"});
    WriteText(dir / "other.txt", W("5=Пять\r\n"));
    // OpenFile starts loading another file. While that load is running, a second StartLoad or
    // OpenFile is refused and MergeFound throws.
    ASSERT_TRUE(catalogue.OpenFile(dir / "other.txt"));
    EXPECT_FALSE(catalogue.StartLoad());  // one load at a time
    EXPECT_FALSE(catalogue.OpenFile(dir / "ID.txt"));
    EXPECT_THROW(catalogue.MergeFound({"3=x"}), Error);
    // Even when the loader is already done, nothing is seen before the poll takes it over; the
    // caption says that a load runs.
    EXPECT_FALSE(catalogue.Loaded());
    const FilterResult loading = catalogue.ApplyFilter("");
    EXPECT_EQ(Shown(loading), std::vector<std::string>{"NA=Неизвестная игра"});
    EXPECT_EQ(loading.Caption().rfind("Список игр — загрузка… (прочитано строк: ", 0), 0u)
        << loading.Caption();
    EXPECT_EQ(catalogue.GameNameById("1", true), UnknownGameHint());
    // PollLoad returns true only on the call that takes the finished load over. The later call
    // returns false.
    while (!catalogue.PollLoad()) {
    }
    EXPECT_TRUE(catalogue.Loaded());
    EXPECT_EQ(catalogue.ApplyFilter("").Caption(), "Список игр (1/1)");
    EXPECT_FALSE(catalogue.PollLoad());
    // The same path again reloads nothing.
    EXPECT_FALSE(catalogue.OpenFile(dir / "other.txt"));
}

// The caption counts the lines as the loader reads them, up to all of them before the poll
// takes the lists over.
TEST_F(Catalogue, TheCaptionCountsTheLinesReadWhileALoadRuns) {
    constexpr int kLines = 10000;  // more than one report's worth
    std::string text;
    for (int id = 1; id <= kLines; ++id) {
        // Each id line is followed by a blank line, so the file has 20000 lines, of which 10000
        // count.
        text += std::to_string(id) + "=Game\r\n\r\n";  // blank lines are not counted
    }
    WriteText(dir / "ID.txt", text);
    catalogue.SetListFileName(dir / "ID.txt");
    ASSERT_TRUE(catalogue.StartLoad());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Nothing here polls the load, so it stays running while the loop waits, for up to 20 seconds,
    // until every line is reported as read.
    while (catalogue.ApplyFilter("").LinesRead < kLines &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const FilterResult read = catalogue.ApplyFilter("=");
    EXPECT_TRUE(read.Loading);
    // While loading, the caption gives only the number of lines read, whatever filter is applied.
    EXPECT_EQ(read.Caption(), "Список игр — загрузка… (прочитано строк: 10000)");
    catalogue.WaitForLoad();
    const FilterResult done = catalogue.ApplyFilter("");
    EXPECT_FALSE(done.Loading);
    EXPECT_EQ(done.Caption(), "Список игр (10000/10000)");
}

TEST_F(Catalogue, UnreadableFileKeepsThePreviousCatalogue) {
    LoadLines({"1=Один"});
    std::filesystem::create_directory(dir / "folder");
    // A folder cannot be read as a list. The load finishes with an error and the previous lines
    // stay.
    ASSERT_TRUE(catalogue.OpenFile(dir / "folder"));
    catalogue.WaitForLoad();
    EXPECT_TRUE(catalogue.Loaded());
    EXPECT_FALSE(catalogue.LoadError().empty());
    EXPECT_EQ(catalogue.GameNameById("1", true), W("Один  "));
    // The kept lines stay tied to their own file: a merge saves them there.
    EXPECT_EQ(catalogue.ListFileName(), dir / "ID.txt");
    // The merge writes to ID.txt and not to the folder. The file size matches the two lines in
    // Windows-1251 with CR LF endings.
    EXPECT_TRUE(catalogue.MergeFound({W("2=Два")}));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
    EXPECT_EQ(std::filesystem::file_size(dir / "ID.txt"), W("1=Один\r\n2=Два\r\n").size());
}

// The settings keep naming a file that is there but too large: only a file that went away is
// forgotten.
TEST_F(Catalogue, AnOversizedFileIsRefusedNamingTheLimitAndKeepsItsName) {
    const auto big = dir / "ID.txt";
    WriteText(big, "1=One\r\n");
    // One byte over kMaxCatalogueBytes is refused, and the error message must name the 64 MB
    // limit.
    std::filesystem::resize_file(big, kMaxCatalogueBytes + 1);  // sparse: takes no space
    Load(catalogue, big);
    EXPECT_NE(catalogue.LoadError().find("больше предела в 64 МБ"), std::string::npos)
        << catalogue.LoadError();
    EXPECT_TRUE(catalogue.Lines().empty());
    EXPECT_EQ(catalogue.ListFileName(), big);
    // The file still exists, so ForgetMissingListFile keeps its name.
    catalogue.ForgetMissingListFile();
    EXPECT_EQ(catalogue.ListFileName(), big);
}

TEST_F(Catalogue, FilterShowsMatchingLinesBelowTheUnknownRow) {
    // Matching looks for the text anywhere in the line and ignores case, Cyrillic included. "57="
    // finds 57, 157 and 1057, "=ш" finds both Шахматы and шашки, and "=2" finds only the title
    // that contains "=2".
    LoadLines({"7=Шахматы", "57=Doom", "157=шашки", "570=Пасьянс", "1057=Ш=2"});
    const struct {
        const char* filter;
        std::vector<std::string> rows;
        const char* caption;
    } cases[] = {
        {"", {"7=Шахматы", "57=Doom", "157=шашки", "570=Пасьянс", "1057=Ш=2"}, "(5/5)"},
        {"=", {"7=Шахматы", "57=Doom", "157=шашки", "570=Пасьянс", "1057=Ш=2"}, "(5/5)"},
        {"57=", {"57=Doom", "157=шашки", "1057=Ш=2"}, "(3/5)"},
        {"=ш", {"7=Шахматы", "157=шашки", "1057=Ш=2"}, "(3/5)"},
        {"dOO", {"57=Doom"}, "(1/5)"},
        {"=2", {"1057=Ш=2"}, "(1/5)"},
        {"Тетрис", {}, "(0/5)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        const FilterResult result = catalogue.ApplyFilter(W(c.filter));
        // The unknown-game row comes first in every case, and the caption counts the matches out
        // of all lines.
        std::vector<std::string> expected = {"NA=Неизвестная игра"};
        expected.insert(expected.end(), c.rows.begin(), c.rows.end());
        EXPECT_EQ(Shown(result), expected);
        EXPECT_EQ(result.Caption(), std::string("Список игр ") + c.caption);
    }
}

TEST_F(Catalogue, GameNameByIdShortensOrWrapsLongTitles) {
    const std::string t45(45, 'a');
    const std::string t46(46, 'b');
    const std::string t47(47, 'c');
    const std::string spaced = std::string(30, 'd') + " " + std::string(10, 'e') + " " +
                               std::string(20, 'f');  // spaces at positions 31 and 42
    const std::string solid(60, 'g');
    // The title "Игра=два" keeps its own '=', since only the first one ends the number.
    LoadLines({"1=" + t45, "2=" + t46, "3=" + t47, "4=" + spaced, "5=" + solid, "6=Игра=два"});
    // When shortened, a 45-character title stays whole. At 46 characters " ..." is added and at 47
    // "..." is added, both after the full title. The spaced title is cut after its second word,
    // and a 60-character word without spaces stays whole. Every result ends in two spaces.
    const struct {
        const char* id;
        bool shorten;
        std::string hint;
    } cases[] = {
        {"1", true, t45 + "  "},
        {"2", true, t46 + " ...  "},
        {"3", true, t47 + "...  "},
        {"4", true, std::string(30, 'd') + " " + std::string(10, 'e') + "...  "},
        {"5", true, solid + "  "},
        {"6", true, "Игра=два  "},
        {"1", false, t45 + "  "},
        {"2", false, t46 + "\r\n"},
        {"4", false,
         std::string(30, 'd') + " " + std::string(10, 'e') + "\r\n" + std::string(20, 'f') +
             "\r\n"},
        {"5", false, std::string(48, 'g') + "\r\n" + std::string(12, 'g') + "\r\n"},
        {"7", true, "Неизвестная игра  "},
        {"x4711", true, "Неизвестная игра  "},
        {"", false, "Неизвестная игра  "},
        {"0", true, "Неизвестная игра  "},
    };
    // When wrapped, lines are at most 48 characters: the 60-character word splits 48 + 12 and the
    // spaced title breaks at its second space. Ids that are absent, not decimal, empty or 0 all
    // give the unknown title.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.shorten ? " shortened" : " wrapped"));
        EXPECT_EQ(catalogue.GameNameById(c.id, c.shorten), W(c.hint));
    }
}

TEST(WrapText, CollapsesTrimsAndBreaks) {
    const struct {
        std::string text;
        size_t width;
        std::string wrapped;
    } cases[] = {
        {"  one  two   three\t", 40, "one two  three\r\n"},
        {"aaaa bbbb cccc", 10, "aaaa bbbb\r\ncccc\r\n"},
        {"aaaa bbbb cccc", 9, "aaaa\r\nbbbb cccc\r\n"},
        {"abcdefghij", 4, "abcd\r\nefgh\r\nij\r\n"},
        {"", 10, ""},
        {" \r\n ", 10, ""},
    };
    // Blanks at both ends are trimmed, every output line including the last ends in CR LF, and
    // blank input gives an empty string. At width 10 "aaaa bbbb" stays on one line, but at width 9
    // it does not. A longer word is cut into pieces of the width: "abcdefghij" at width 4 becomes
    // abcd, efgh and ij.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WrapText(c.text, c.width), c.wrapped);
    }
    // What is carried over to the next line is cut to 4094 characters.
    const std::string wrapped = WrapText("x" + std::string(5000, 'y'), 1);
    // At width 1 the 5001-character word is carried over, and only 4094 of its 5000 y's survive
    // the cut.
    EXPECT_EQ(std::count(wrapped.begin(), wrapped.end(), 'y'), 4094);
}

TEST_F(Catalogue, CandidatesFillTheHighestGapsThenGoPastTheLastId) {
    const struct {
        std::vector<std::string> lines;
        std::vector<int32_t> candidates;
    } cases[] = {
        {{}, {1}},
        {{"1=a", "2=b", "3=c"}, {4}},
        {{"7=a", "9=b"}, {8, 10}},
        {{"80=a", "90=b", "95=c", "96=d", "100=e"}, {97, 98, 99, 101}},
        {{"1=a", "1000=b"}, {997, 998, 999, 1001}},
        {{"5=a", "8=b", "8=c"}, {6, 7, 9}},
        {{"нет=a"}, {1}},
        {{"2147483647=a"}, {}},
    };
    // At most three gaps are filled, starting from the highest, and then the id after the last one
    // is added. 80, 90, 95, 96 and 100 give 97, 98, 99 and 101, and a duplicate id counts once. A
    // line without a number counts as 0, giving 1. At the int32 maximum no candidate is offered,
    // not even a gap.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines.empty() ? "empty" : c.lines.back());
        GameCatalogue fresh;
        std::string text;
        for (const std::string& line : c.lines) {
            text += W(line) + "\r\n";
        }
        WriteText(dir / "c.txt", text);
        Load(fresh, dir / "c.txt");
        EXPECT_EQ(fresh.CandidateIds(), c.candidates);
    }
}

TEST_F(Catalogue, MergedLinesAreSortedIndexedAndSaved) {
    LoadLines({"9=Девять", "20=Двадцать"});
    // An empty merge changes nothing and returns false.
    EXPECT_FALSE(catalogue.MergeFound({}));
    EXPECT_EQ(ReadText(dir / "ID.txt"), W("9=Девять\r\n20=Двадцать\r\n"));

    // The found lines come in Windows-1251. They are sorted into place, written to the file and
    // indexed, so lookup and the filter see them at once.
    EXPECT_TRUE(catalogue.MergeFound({"21=" + W("Новая"), "10=" + W("Десять")}));
    EXPECT_EQ(ReadText(dir / "ID.txt"), W("9=Девять\r\n10=Десять\r\n20=Двадцать\r\n21=Новая\r\n"));
    EXPECT_EQ(catalogue.GameNameById("10", true), W("Десять  "));
    EXPECT_EQ(catalogue.ApplyFilter(W("нов")).Caption(), "Список игр (1/4)");

    // A save that fails keeps the list's file name.
    EXPECT_THROW(catalogue.SaveAs(dir / "no-such-folder" / "ID.txt"), Error);
    EXPECT_EQ(catalogue.ListFileName(), dir / "ID.txt");

    // Lines whose file has gone are offered for saving when the window closes.
    EXPECT_FALSE(catalogue.NeedsSaveOnClose());
    // Once the file is removed, ForgetMissingListFile clears the name, and lines without a file
    // must be offered for saving on close.
    std::filesystem::remove(dir / "ID.txt");
    catalogue.ForgetMissingListFile();
    EXPECT_TRUE(catalogue.ListFileName().empty());
    EXPECT_TRUE(catalogue.NeedsSaveOnClose());
}

TEST_F(Catalogue, MergeKeepsLinesAnotherProgramAddedSinceTheLoad) {
    LoadLines({"7=Семь", "20=Двадцать"});
    // Another program rewrites the file after the load and adds 9 and 15.
    WriteText(dir / "ID.txt", W("7=Семь\r\n9=Девять\r\n15=Пятнадцать\r\n20=Двадцать\r\n"));
    // 9 was found here too: it is listed once.
    EXPECT_TRUE(catalogue.MergeFound({W("8=Восемь"), W("9=Девять")}));
    const std::string merged =
        W("7=Семь\r\n8=Восемь\r\n9=Девять\r\n15=Пятнадцать\r\n20=Двадцать\r\n");
    EXPECT_EQ(ReadText(dir / "ID.txt"), merged);
    EXPECT_EQ(catalogue.GameNameById("15", true), W("Пятнадцать  "));
    // The catalogue takes over the merged file's lines, so 15 becomes known and the ids stay
    // sorted.
    EXPECT_EQ(catalogue.Ids(), (std::vector<int32_t>{7, 8, 9, 15, 20}));

    // A file deleted since the load is written anew from the lines at hand.
    std::filesystem::remove(dir / "ID.txt");
    // The merge recreates the deleted file from the catalogue's lines plus the new one.
    EXPECT_TRUE(catalogue.MergeFound({W("21=Новая")}));
    EXPECT_EQ(ReadText(dir / "ID.txt"), merged + W("21=Новая\r\n"));
}

TEST_F(Catalogue, MergeWaitsForAnotherProgramsLockAndTakesItsLines) {
    WriteText(dir / "ID.txt", "1=a\r\n");
    std::future<std::vector<std::string>> merge;
    {
        // While this scope holds the lock, the merge on the other thread must wait: after 300 ms
        // it has not finished and the file is unchanged.
        const FileLock held(dir / "ID.txt");
        merge = std::async(std::launch::async, [this] {
            return MergeIntoCatalogueFile(dir / "ID.txt", {"2=b"}, {"0=unused"});
        });
        EXPECT_EQ(merge.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
        EXPECT_EQ(ReadText(dir / "ID.txt"), "1=a\r\n");
        // The line appended under the lock must appear in the merge result, which shows the merge
        // reads the file only after the lock is released.
        std::ofstream(dir / "ID.txt", std::ios::app | std::ios::binary) << "3=c\r\n";
    }
    // For a file that exists, the third argument is not used: "0=unused" appears in neither the
    // result nor the file.
    EXPECT_EQ(merge.get(), (std::vector<std::string>{"1=a", "2=b", "3=c"}));
    EXPECT_EQ(ReadText(dir / "ID.txt"), "1=a\r\n2=b\r\n3=c\r\n");

    // A new file starts with the lines given for it.
    EXPECT_EQ(MergeIntoCatalogueFile(dir / "new.txt", {"5=e"}, {"4=d"}),
              (std::vector<std::string>{"4=d", "5=e"}));
    EXPECT_EQ(ReadText(dir / "new.txt"), "4=d\r\n5=e\r\n");
    // A merge into a folder that does not exist fails with a message that names the path.
    EXPECT_NE(test::ErrorOf([&] {
                  MergeIntoCatalogueFile(dir / "none" / "ID.txt", {"1=a"}, {});
              }).find("none/ID.txt"),
              std::string::npos);
}

TEST_F(Catalogue, FoundGamesAreSavedAsTheSearchGoes) {
    WriteText(dir / "ID.txt", "1=a\r\n");
    // An interval of zero makes every call due. A call with no new lines saves nothing and returns
    // false.
    FoundGamesSaver everyFind(dir / "ID.txt", std::chrono::milliseconds(0));
    std::vector<std::string> found = {"2=b"};
    EXPECT_TRUE(everyFind.SaveIfDue(found));
    EXPECT_FALSE(everyFind.SaveIfDue(found));  // nothing new
    // A line another program appended is kept by the next save, and the file stays sorted.
    std::ofstream(dir / "ID.txt", std::ios::app | std::ios::binary) << "9=other\r\n";
    found.push_back("3=c");
    EXPECT_TRUE(everyFind.SaveIfDue(found));
    EXPECT_EQ(ReadText(dir / "ID.txt"), "1=a\r\n2=b\r\n3=c\r\n9=other\r\n");

    // Within the interval nothing is saved until the rest is.
    FoundGamesSaver hourly(dir / "ID.txt", std::chrono::hours(1));
    found = {"4=d"};
    EXPECT_FALSE(hourly.SaveIfDue(found));
    EXPECT_EQ(ReadText(dir / "ID.txt"), "1=a\r\n2=b\r\n3=c\r\n9=other\r\n");
    // SaveRest writes the lines still pending, even inside the interval.
    hourly.SaveRest(found);
    EXPECT_EQ(ReadText(dir / "ID.txt"), "1=a\r\n2=b\r\n3=c\r\n4=d\r\n9=other\r\n");
}

TEST(CatalogueLines, ParsesOnlyWholeDecimalIdsAndFindsThemByBinarySearch) {
    // Only a whole signed decimal that fits in int32 parses, and 2147483648 is one past the
    // maximum.
    EXPECT_EQ(ParseDecimalId("1057"), 1057);
    EXPECT_EQ(ParseDecimalId("+12"), 12);
    EXPECT_EQ(ParseDecimalId("-4"), -4);
    for (const char* bad : {"", "NA", "12a", " 12", "+-1", "2147483648", "0x10"}) {
        EXPECT_EQ(ParseDecimalId(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(CompareIds("9=x", "10=y"), -1);
    // CompareIds orders lines by the number before '=', and a line without a number compares equal
    // to 0.
    EXPECT_EQ(CompareIds("NA=x", "0=y"), 0);

    const std::vector<int32_t> ids = {0, 3, 3, 8, 12, 40};
    for (size_t i = 0; i < ids.size(); ++i) {
        // With duplicate ids FindIdIndex may return any index that holds the value, so only the
        // value at that index is checked.
        EXPECT_EQ(ids[FindIdIndex(ids, ids[i])], ids[i]);
    }
    EXPECT_EQ(FindIdIndex(ids, 5), -1);
    EXPECT_EQ(FindIdIndex(ids, 41), -1);
    EXPECT_EQ(FindIdIndex({}, 1), -1);
}

}  // namespace
}  // namespace kw
