/*
 * Tests the typed settings keys read and written through IniFile and IniDocument. The tests cover
 * defaults when nothing is stored, values written by Update and read by a fresh IniFile, and
 * out-of-range numbers held or replaced and then reported by OutOfRangeValues. They also cover the
 * choice of settings path from the program folder and the environment. Each case uses its own
 * temporary folder or in-memory document.
 */
#include "settings/SettingsKeys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "settings/IniFile.h"
#include "settings/SettingsCheck.h"
#include "settings/SettingsPath.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

namespace s = settings;

TEST(SettingsKeys, AFirstRunReadsTheDefaults) {
    test::TempDir dir;
    const IniFile ini(dir / "Kardwerk.ini");
    EXPECT_EQ(s::Read(ini, s::Window::Width), 640);
    EXPECT_EQ(s::Read(ini, s::Window::Height), 480);
    // Keys without a fixed default take one as the third argument. CenteredEdge centres 640 in
    // 1920 at (1920 - 640) / 2 = 640, and 498 in 1080 at 291.
    EXPECT_EQ(s::Read(ini, s::Window::Left, s::CenteredEdge(1920, 640)), 640);
    EXPECT_EQ(s::Read(ini, s::Gallery::Width), 678);
    EXPECT_EQ(s::Read(ini, s::Gallery::Top, s::CenteredEdge(1080, 498)), 291);
    EXPECT_FALSE(s::Read(ini, s::Gallery::Visible));
    EXPECT_EQ(s::Read(ini, s::Properties::GameNumber), "NA");
    EXPECT_TRUE(s::Read(ini, s::Properties::GameNameCentered));
    EXPECT_EQ(s::Read(ini, s::Scale::Filter), 5);
    EXPECT_EQ(s::Read(ini, s::GalleryDefaults::JpegQuality), 85);
    EXPECT_EQ(s::Read(ini, s::GalleryDefaults::JpegSize), 16);
    EXPECT_FALSE(s::Read(ini, s::GalleryDefaults::JpegFitSize));
    EXPECT_EQ(s::Read(ini, s::GalleryDefaults::GeneratorLock), 1);
    EXPECT_EQ(s::Read(ini, s::Catalogue::BaseUrl), "http://kardwerk.example/games/");
    EXPECT_FALSE(ini.Exists());  // reading never creates the file
}

TEST(SettingsKeys, ValuesSurviveARestartUnderTheFilesOwnNames) {
    test::TempDir dir;
    IniFile ini(dir / "Kardwerk.ini");
    ini.Update([](IniDocument& doc) {
        s::Write(doc, s::Gallery::SpacingH, 7);
        s::Write(doc, s::Gallery::SpacingV, 2);
        s::Write(doc, s::Window::Maximized, true);
        s::Write(doc, s::Window::Left, -8);
        s::Write(doc, s::GalleryDefaults::GeneratorLock, 0);
        s::Write(doc, s::Properties::SetName, "ABC");
    });
    const IniFile restarted(dir / "Kardwerk.ini");
    EXPECT_EQ(s::Read(restarted, s::Gallery::SpacingH), 7);
    EXPECT_EQ(s::Read(restarted, s::Gallery::SpacingV), 2);
    EXPECT_TRUE(s::Read(restarted, s::Window::Maximized));
    // The stored -8 wins over the default of 100 given here.
    EXPECT_EQ(s::Read(restarted, s::Window::Left, 100), -8);
    // The raw reads show the stored spelling, the section and key matched without regard to case,
    // and true written as 1.
    EXPECT_EQ(restarted.ReadString("gallery", "spasingh", ""), "7");
    EXPECT_EQ(restarted.ReadString("Window", "Maximized", ""), "1");
    EXPECT_EQ(restarted.ReadString("GalleryDefaults", "GeneratorLock", ""), "0");
    EXPECT_EQ(s::Read(restarted, s::Properties::SetName), "ABC");
}

// A quantity outside its range is held to the nearer end, a numbered choice takes its default;
// either is named. Text that is no number, and numbers past 32 bits for a key without a range,
// read as the default without a word, as they always did.
TEST(SettingsKeys, NumbersOutsideTheirRangeAreHeldToItAndNamed) {
    // Each case stores one text in a fresh document, so its report can hold at most that one
    // value.
    struct Case {
        const s::IntKey& key;
        const char* stored;
        int read;
        bool named;
    } const cases[] = {
        {s::GalleryDefaults::JpegSize, "70000", 50, true},
        {s::GalleryDefaults::JpegSize, "4", 5, true},
        {s::GalleryDefaults::JpegSize, "123456789012345678901234567890", 50, true},
        {s::GalleryDefaults::JpegSize, "12", 12, false},
        {s::GalleryDefaults::JpegQuality, "-5", 1, true},
        {s::GalleryDefaults::GeneratorSeed, "-1", 0, true},
        {s::GalleryDefaults::GeneratorLock, "261", 1, true},
        {s::Jpeg::Compression, "30", 50, true},
        {s::Gallery::SpacingV, "0", 1, true},
        {s::Snap::Zone, "49", 48, true},
        {s::Scale::Multiplier, "21", 20, true},
        {s::Scale::Filter, "12", 5, true},
        {s::Properties::CardType, "-1", 0, true},
        {s::Scale::HistoryBudget, "-1", 0, true},
        {s::GalleryDefaults::JpegSize, "seven", 16, false},
        {s::Window::Width, "99999999999", 640, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key.name) + "=" + c.stored);
        IniDocument doc;
        doc.WriteString(c.key.section, c.key.name, c.stored);
        // JpegSize runs 5..50, so 70000 and a number too long for any integer both read as 50, and
        // 4 reads as 5. GeneratorLock and Filter are choices, so 261 and 12 read as their defaults
        // 1 and 5, not as an end of a range.
        EXPECT_EQ(s::Read(doc, c.key), c.read);
        EXPECT_EQ(OutOfRangeValues(doc).size(), c.named ? 1u : 0u);
    }
    // The report line gives section, key, stored text, the range and the value taken.
    const IniDocument doc = IniDocument::Parse("[GalleryDefaults]\nJpegSize=70000\n");
    EXPECT_EQ(OutOfRangeValues(doc),
              std::vector<std::string>{"[GalleryDefaults] JpegSize=70000 вне пределов 5..50, "
                                       "взято 50"});
}

TEST(SettingsPath, PortableCopyUserFolderOrTheVariable) {
    test::TempDir dir;
    std::map<std::string, std::string> vars = {{"HOME", (dir / "home").string()}};
    // The reader captures the map by reference, so variables added to vars further down are seen
    // by the same env.
    const EnvironmentReader env = [&vars](const char* name) -> std::optional<std::string> {
        const auto it = vars.find(name);
        return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    std::filesystem::create_directories(dir / "bin");
    // The program folder exists, so the file goes beside the program.
    EXPECT_EQ(ChooseSettingsPath(dir / "bin", env), dir / "bin" / "Kardwerk.ini");
    // A folder that cannot hold the file sends it to the user's configuration folder.
    EXPECT_EQ(ChooseSettingsPath(dir / "gone", env),
              dir / "home" / ".config" / "Kardwerk" / "Kardwerk.ini");
    // Once set, XDG_CONFIG_HOME replaces HOME/.config as the base folder.
    vars["XDG_CONFIG_HOME"] = (dir / "cfg").string();
    EXPECT_EQ(ChooseSettingsPath(dir / "gone", env), dir / "cfg" / "Kardwerk" / "Kardwerk.ini");
    // KARDWERK_SETTINGS names the file outright and wins even over an existing program folder.
    vars["KARDWERK_SETTINGS"] = (dir / "test.ini").string();
    EXPECT_EQ(ChooseSettingsPath(dir / "bin", env), dir / "test.ini");

    // InitSettingsPath fixes what SettingsPath returns; it is called again with an empty path once
    // the check is done.
    InitSettingsPath(dir / "test.ini");
    EXPECT_EQ(SettingsPath(), dir / "test.ini");
    InitSettingsPath({});
}

}  // namespace
}  // namespace kw
