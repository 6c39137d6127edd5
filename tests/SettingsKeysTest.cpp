#include "settings/SettingsKeys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "settings/IniFile.h"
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
    EXPECT_EQ(s::Read(restarted, s::Window::Left, 100), -8);
    EXPECT_EQ(restarted.ReadString("gallery", "spasingh", ""), "7");
    EXPECT_EQ(restarted.ReadString("Window", "Maximized", ""), "1");
    EXPECT_EQ(restarted.ReadString("GalleryDefaults", "GeneratorLock", ""), "0");
    EXPECT_EQ(s::Read(restarted, s::Properties::SetName), "ABC");
}

TEST(SettingsPath, PortableCopyUserFolderOrTheVariable) {
    test::TempDir dir;
    std::map<std::string, std::string> vars = {{"HOME", (dir / "home").string()}};
    const EnvironmentReader env = [&vars](const char* name) -> std::optional<std::string> {
        const auto it = vars.find(name);
        return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    std::filesystem::create_directories(dir / "bin");
    EXPECT_EQ(ChooseSettingsPath(dir / "bin", env), dir / "bin" / "Kardwerk.ini");
    // A folder that cannot hold the file sends it to the user's configuration folder.
    EXPECT_EQ(ChooseSettingsPath(dir / "gone", env),
              dir / "home" / ".config" / "Kardwerk" / "Kardwerk.ini");
    vars["XDG_CONFIG_HOME"] = (dir / "cfg").string();
    EXPECT_EQ(ChooseSettingsPath(dir / "gone", env), dir / "cfg" / "Kardwerk" / "Kardwerk.ini");
    vars["KARDWERK_SETTINGS"] = (dir / "test.ini").string();
    EXPECT_EQ(ChooseSettingsPath(dir / "bin", env), dir / "test.ini");

    InitSettingsPath(dir / "test.ini");
    EXPECT_EQ(SettingsPath(), dir / "test.ini");
    InitSettingsPath({});
}

}  // namespace
}  // namespace kw
