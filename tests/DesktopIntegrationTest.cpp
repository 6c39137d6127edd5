#include "settings/FileAssociation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>

#include "base/Error.h"
#include "base/FileIo.h"
#include "settings/HelpPages.h"
#include "settings/IniFile.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

std::string ReadText(const std::filesystem::path& path) {
    const auto bytes = ReadFileBytes(path, 1u << 20);
    return {bytes.begin(), bytes.end()};
}

struct UserFolders {
    test::TempDir dir;
    DesktopFolders folders{dir / "data", dir / "config"};
    FileTypeFiles files = FileTypeFilesFor(folders, kGalleryProgId, kGalleryExtension);
};

TEST(FileAssociation, RegisteringWritesTheTypeTheEntryAndTheDefault) {
    UserFolders user;
    EXPECT_FALSE(IsFileTypeRegistered(user.folders, kGalleryProgId));
    RegisterFileType(user.folders, kGalleryProgId, "/opt/Kardwerk 1.3/kardwerk", kGalleryExtension);
    EXPECT_TRUE(IsFileTypeRegistered(user.folders, kGalleryProgId));

    EXPECT_EQ(user.files.mimePackage, user.dir / "data/mime/packages/kardwerk-pxk.xml");
    const std::string mime = ReadText(user.files.mimePackage);
    EXPECT_NE(mime.find("<mime-type type=\"application/x-kardwerk-pxk\">"), std::string::npos);
    EXPECT_NE(mime.find("<glob pattern=\"*.pxk\"/>"), std::string::npos);

    EXPECT_EQ(user.files.desktopEntry, user.dir / "data/applications/vxpixwerk-1.desktop");
    const IniFile entry(user.files.desktopEntry);
    EXPECT_EQ(entry.ReadString("Desktop Entry", "Exec", ""), "\"/opt/Kardwerk 1.3/kardwerk\" %f");
    EXPECT_EQ(entry.ReadString("Desktop Entry", "MimeType", ""), "application/x-kardwerk-pxk;");
    EXPECT_EQ(entry.ReadString("Desktop Entry", "Type", ""), "Application");

    const IniFile apps(user.dir / "config/mimeapps.list");
    EXPECT_EQ(apps.ReadString("Default Applications", "application/x-kardwerk-pxk", ""),
              "vxpixwerk-1.desktop;");
    EXPECT_EQ(apps.ReadString("Added Associations", "application/x-kardwerk-pxk", ""),
              "vxpixwerk-1.desktop;");
}

TEST(FileAssociation, ExecQuotesEveryCharacterTheFormatReserves) {
    UserFolders user;
    RegisterFileType(user.folders, kGalleryProgId, "/home/a\"b`c$d\\e%f/kardwerk", "pxk");
    // Quoting rule first (\" \` \$ \\ and %%), then backslashes doubled for a string value.
    EXPECT_NE(ReadText(user.files.desktopEntry)
                  .find("Exec=\"/home/a\\\\\"b\\\\`c\\\\$d\\\\\\\\e%%f/kardwerk\" %f\n"),
              std::string::npos);
    EXPECT_THROW(RegisterFileType(user.folders, kGalleryProgId, "/a\nExec=evil", "pxk"), Error);
    EXPECT_THROW(RegisterFileType(user.folders, kGalleryProgId, "relative/kardwerk", "pxk"), Error);
    EXPECT_THROW(RegisterFileType(user.folders, "../../x", "/k", "pxk"), Error);
    EXPECT_THROW(RegisterFileType(user.folders, kGalleryProgId, "/k", "p/x"), Error);
}

TEST(FileAssociation, UnregisteringRemovesOnlyWhatIsOurs) {
    UserFolders user;
    std::filesystem::create_directories(user.dir / "config");
    std::ofstream(user.dir / "config/mimeapps.list")
        << "[Default Applications]\n"
           "image/png=viewer.desktop;\n"
           "\n"
           "[Added Associations]\n"
           "application/x-kardwerk-pxk=other.desktop;\n";
    RegisterFileType(user.folders, kGalleryProgId, "/usr/bin/kardwerk", kGalleryExtension);
    const IniFile apps(user.dir / "config/mimeapps.list");
    EXPECT_EQ(apps.ReadString("Added Associations", "application/x-kardwerk-pxk", ""),
              "vxpixwerk-1.desktop;other.desktop;");
    RegisterFileType(user.folders, kGalleryProgId, "/usr/bin/kardwerk", kGalleryExtension);
    EXPECT_EQ(apps.ReadString("Added Associations", "application/x-kardwerk-pxk", ""),
              "vxpixwerk-1.desktop;other.desktop;");

    UnregisterFileType(user.folders, kGalleryProgId, kGalleryExtension);
    EXPECT_FALSE(IsFileTypeRegistered(user.folders, kGalleryProgId));
    EXPECT_FALSE(std::filesystem::exists(user.files.mimePackage));
    EXPECT_EQ(ReadText(user.dir / "config/mimeapps.list"),
              "[Default Applications]\n"
              "image/png=viewer.desktop;\n"
              "\n"
              "[Added Associations]\n"
              "application/x-kardwerk-pxk=other.desktop;\n");
    // Nothing left to remove is no error.
    UnregisterFileType(user.folders, kGalleryProgId, kGalleryExtension);
}

TEST(FileAssociation, TheProgramEntryAloneCountsAsRegistered) {
    UserFolders user;
    RegisterFileType(user.folders, kGalleryProgId, "/usr/bin/kardwerk", kGalleryExtension);
    std::filesystem::remove(user.files.mimePackage);  // another program took the extension
    EXPECT_TRUE(IsFileTypeRegistered(user.folders, kGalleryProgId));
    std::filesystem::remove(user.files.desktopEntry);
    EXPECT_FALSE(IsFileTypeRegistered(user.folders, kGalleryProgId));
}

TEST(FileAssociation, AFileThatCannotBeWrittenStopsTheRest) {
    UserFolders user;
    // A folder where the desktop entry should go.
    std::filesystem::create_directories(user.files.desktopEntry / "inner");
    try {
        RegisterFileType(user.folders, kGalleryProgId, "/usr/bin/kardwerk", kGalleryExtension);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Failed to set data for '" + user.files.desktopEntry.string() + "'");
    }
    EXPECT_TRUE(std::filesystem::exists(user.files.mimePackage));  // written before
    EXPECT_FALSE(std::filesystem::exists(user.files.mimeApps));    // not reached
}

TEST(DesktopFolders, FollowTheXdgVariables) {
    const auto env = [](std::map<std::string, std::string> vars) {
        return [vars](const char* name) -> std::optional<std::string> {
            const auto it = vars.find(name);
            return it == vars.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
    };
    const auto set = DesktopFolders::FromEnvironment(
        env({{"HOME", "/home/u"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/c"}}));
    EXPECT_EQ(set.dataHome, "/d");
    EXPECT_EQ(set.configHome, "/c");
    const auto unset =
        DesktopFolders::FromEnvironment(env({{"HOME", "/home/u"}, {"XDG_DATA_HOME", "relative"}}));
    EXPECT_EQ(unset.dataHome, "/home/u/.local/share");
    EXPECT_EQ(unset.configHome, "/home/u/.config");
}

TEST(HelpPages, TopicsFindTheirPagesOrSayWhichIsMissing) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "bin" / "help");
    std::ofstream(dir / "bin" / "help" / "Pixwerk.html") << "<html></html>";
    const auto helpDir = ChooseHelpDir(dir / "bin");
    EXPECT_EQ(helpDir, dir / "bin" / "help");
    EXPECT_EQ(FindHelpPage(helpDir, kHelpTopicMain).page, helpDir / "Pixwerk.html");
    const HelpLookup missing = FindHelpPage(helpDir, kHelpTopicGallery);
    EXPECT_FALSE(missing.page.has_value());
    EXPECT_EQ(missing.message, "Отсутствует файл справки " + (helpDir / "Gallery.html").string());
    EXPECT_FALSE(FindHelpPage(helpDir, "../bin/help/Pixwerk").page.has_value());
    EXPECT_EQ(ChooseHelpDir(dir / "usr" / "bin"), dir / "usr" / "share" / "kardwerk" / "help");
}

TEST(HelpPages, TheShippedPagesExistForBothTopics) {
    const auto shipped = test::DataDir().parent_path().parent_path() / "resources" / "help";
    for (const std::string_view topic : {kHelpTopicMain, kHelpTopicGallery}) {
        EXPECT_TRUE(FindHelpPage(shipped, topic).page.has_value()) << topic;
    }
}

}  // namespace
}  // namespace kw
