/*
 * Exercises the freedesktop file-type registration inside temporary user folders. RegisterFileType
 * writes a MIME package, a desktop entry and lines in mimeapps.list; UnregisterFileType takes back
 * only what it added; IsFileTypeRegistered looks at the desktop entry alone. Several tests take a
 * snapshot of the folder tree with test::TreeOf before a call that must fail and compare it
 * afterwards, so a failed registration or unregistration has to leave every file as it was.
 * DesktopFolders::FromEnvironment and the help-page lookup are checked here too.
 */
#include "settings/FileAssociation.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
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
    // Reads at most 1 MiB; ReadFileBytes throws for anything larger.
    const auto bytes = ReadFileBytes(path, 1u << 20);
    return {bytes.begin(), bytes.end()};
}

// Each UserFolders is a fresh temporary folder with its own data and config homes, and the paths
// the registration will use are worked out from them in advance; the members depend on one
// another, so their declaration order matters.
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

    // The user's type is the one the package installs, magic and comments included.
    EXPECT_EQ(user.files.mimePackage, user.dir / "data/mime/packages/kardwerk-pxk.xml");
    // Goes two levels up from the test data folder to the source tree's packaging folder, so the
    // user's copy must match the shipped file byte for byte.
    const auto packaged =
        test::DataDir().parent_path().parent_path() / "packaging/kardwerk-mime.xml";
    EXPECT_EQ(ReadText(user.files.mimePackage), ReadText(packaged));

    EXPECT_EQ(user.files.desktopEntry, user.dir / "data/applications/vxpixwerk-1.desktop");
    const IniFile entry(user.files.desktopEntry);
    // The path contains a space, so Exec quotes it and adds %f for the opened file, while TryExec
    // keeps the bare path.
    EXPECT_EQ(entry.ReadString("Desktop Entry", "Exec", ""), "\"/opt/Kardwerk 1.3/kardwerk\" %f");
    EXPECT_EQ(entry.ReadString("Desktop Entry", "TryExec", ""), "/opt/Kardwerk 1.3/kardwerk");
    EXPECT_EQ(entry.ReadString("Desktop Entry", "MimeType", ""), "application/x-kardwerk-pxk;");
    EXPECT_EQ(entry.ReadString("Desktop Entry", "Type", ""), "Application");
    EXPECT_EQ(entry.ReadString("Desktop Entry", "Icon", ""), "kardwerk");
    EXPECT_EQ(entry.ReadString("Desktop Entry", "NoDisplay", ""), "true");

    // The default and the added association both name the entry by its file name, ending in a
    // semicolon.
    const IniFile apps(user.dir / "config/mimeapps.list");
    EXPECT_EQ(apps.ReadString("Default Applications", "application/x-kardwerk-pxk", ""),
              "vxpixwerk-1.desktop;");
    EXPECT_EQ(apps.ReadString("Added Associations", "application/x-kardwerk-pxk", ""),
              "vxpixwerk-1.desktop;");
}

TEST(FileAssociation, ExecQuotesThePathOnlyWhenTheFormatAsksForIt) {
    // Quoting is decided per path: a plain path stays bare, a percent sign is only doubled, and an
    // apostrophe forces quotes.
    const struct {
        const char* path;
        const char* exec;  // as the entry's line reads, string escapes included
    } cases[] = {
        {"/usr/bin/kardwerk", "/usr/bin/kardwerk %f"},
        {"/opt/100%/kardwerk", "/opt/100%%/kardwerk %f"},
        {"/opt/it's/kardwerk", "\"/opt/it's/kardwerk\" %f"},
        // Quoting rule first (\" \` \$ \\ and %%), then backslashes doubled for a string value.
        {"/home/a\"b`c$d\\e%f/kardwerk", "\"/home/a\\\\\"b\\\\`c\\\\$d\\\\\\\\e%%f/kardwerk\" %f"},
    };
    for (const auto& c : cases) {
        UserFolders user;
        RegisterFileType(user.folders, kGalleryProgId, c.path, kGalleryExtension);
        // Newlines on both sides of the search text make the whole Exec line match, not just its
        // start.
        EXPECT_NE(ReadText(user.files.desktopEntry).find("\nExec=" + std::string(c.exec) + "\n"),
                  std::string::npos)
            << c.path;
    }
    // All the refusals share one set of folders, and the check at the end that no data home exists
    // shows each refusal happens before anything is written.
    UserFolders user;
    // A newline inside the path, a relative path and malformed UTF-8 are each refused.
    for (const char* bad : {"/a\nExec=evil", "relative/kardwerk", "/opt/\xC0\xAF/kardwerk"}) {
        EXPECT_THROW(RegisterFileType(user.folders, kGalleryProgId, bad, "pxk"), Error) << bad;
    }
    // An id with parent-folder steps and an extension containing a slash are refused as well.
    EXPECT_THROW(RegisterFileType(user.folders, "../../x", "/k", "pxk"), Error);
    EXPECT_THROW(RegisterFileType(user.folders, kGalleryProgId, "/k", "p/x"), Error);
    // Only the gallery type is described; another extension would get a type that is not its own.
    EXPECT_THROW(RegisterFileType(user.folders, kGalleryProgId, "/k", "txt"), Error);
    EXPECT_FALSE(std::filesystem::exists(user.dir / "data"));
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
    // An association already in the file is kept, with ours placed before it.
    EXPECT_EQ(apps.ReadString("Added Associations", "application/x-kardwerk-pxk", ""),
              "vxpixwerk-1.desktop;other.desktop;");
    // Registering a second time must not add the entry again.
    RegisterFileType(user.folders, kGalleryProgId, "/usr/bin/kardwerk", kGalleryExtension);
    EXPECT_EQ(apps.ReadString("Added Associations", "application/x-kardwerk-pxk", ""),
              "vxpixwerk-1.desktop;other.desktop;");

    // Unregistering restores mimeapps.list byte for byte, blank line and the other program's
    // association included.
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
    // The desktop entry by itself decides the answer; the MIME package plays no part in it.
    EXPECT_TRUE(IsFileTypeRegistered(user.folders, kGalleryProgId));
    std::filesystem::remove(user.files.desktopEntry);
    EXPECT_FALSE(IsFileTypeRegistered(user.folders, kGalleryProgId));
}

TEST(FileAssociation, AFailedRegistrationLeavesTheFoldersAsTheyWere) {
    // An older registration of another copy of the program, its entry made read-only.
    const auto registeredBefore = [](const UserFolders& u) {
        RegisterFileType(u.folders, kGalleryProgId, "/old/kardwerk", kGalleryExtension);
        std::ofstream(u.files.mimePackage) << "<mime-info/>";
        std::filesystem::permissions(u.files.desktopEntry, std::filesystem::perms::owner_read);
    };
    // What stands in a file's way; each holds for root as well, which ignores modes.
    const struct {
        const char* name;
        // setUp puts the obstacle in place; failing is the file the error message must name.
        std::function<void(const UserFolders&)> setUp;
        std::filesystem::path failing;  // relative to the temporary folder
    } cases[] = {
        {"a folder where the entry goes",
         [](const UserFolders& u) {
             // A folder with something inside it sits where the entry goes, so a file cannot
             // replace it.
             std::filesystem::create_directories(u.files.desktopEntry / "inner");
         },
         "data/applications/vxpixwerk-1.desktop"},
        {"the config home is a file",
         [](const UserFolders& u) { std::ofstream(u.dir / "config") << "not a folder"; },
         "config/mimeapps.list"},
        {"mimeapps.list cannot be read",
         [](const UserFolders& u) { std::filesystem::create_directories(u.files.mimeApps); },
         "config/mimeapps.list"},
        {"registered before, mimeapps.list links into a file",
         [&](const UserFolders& u) {
             // With an older registration already present the new one has files to replace, and
             // the link through a regular file makes writing mimeapps.list fail; the tree
             // comparison then shows the replaced files restored.
             registeredBefore(u);
             std::filesystem::remove(u.files.mimeApps);
             std::ofstream(u.dir / "config/blocker") << "a file, not a folder";
             std::filesystem::create_symlink("blocker/mimeapps.list", u.files.mimeApps);
         },
         "config/mimeapps.list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserFolders user;
        c.setUp(user);
        // The snapshot is taken after setUp, so only changes made by RegisterFileType count.
        const auto tree = test::TreeOf(user.dir.Path());
        try {
            RegisterFileType(user.folders, kGalleryProgId, "/new/kardwerk", kGalleryExtension);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            // In Russian, with the file and the reason after it.
            const std::string prefix = "Не удалось связать файлы с программой: файл \"" +
                                       (user.dir / c.failing).string() + "\" не записан. Причина: ";
            const std::string text = e.what();
            // The message must start with exactly this prefix and have more than three bytes of
            // reason after it.
            EXPECT_EQ(text.substr(0, prefix.size()), prefix);
            EXPECT_GT(text.size(), prefix.size() + 3) << text;
        }
        EXPECT_EQ(test::TreeOf(user.dir.Path()), tree);
    }
}

TEST(FileAssociation, AnUnregistrationThatCannotFinishChangesNothing) {
    UserFolders user;
    RegisterFileType(user.folders, kGalleryProgId, "/usr/bin/kardwerk", kGalleryExtension);
    // The type is removed last; a folder in its place is not removed.
    std::filesystem::remove(user.files.mimePackage);
    // A folder with content where the type goes makes its removal fail; since the type is removed
    // last, the entry and mimeapps.list changes made before it must be undone, and the entry is
    // still found.
    std::filesystem::create_directories(user.files.mimePackage / "inner");
    const auto tree = test::TreeOf(user.dir.Path());
    EXPECT_THROW(UnregisterFileType(user.folders, kGalleryProgId, kGalleryExtension), Error);
    EXPECT_EQ(test::TreeOf(user.dir.Path()), tree);
    EXPECT_TRUE(IsFileTypeRegistered(user.folders, kGalleryProgId));
}

TEST(DesktopFolders, FollowTheXdgVariables) {
    // Builds a lookup over a fixed map, passed where FromEnvironment would read environment
    // variables.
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
    // A relative XDG_DATA_HOME is treated like an unset one, and unset homes fall back to
    // .local/share and .config under HOME.
    const auto unset =
        DesktopFolders::FromEnvironment(env({{"HOME", "/home/u"}, {"XDG_DATA_HOME", "relative"}}));
    EXPECT_EQ(unset.dataHome, "/home/u/.local/share");
    EXPECT_EQ(unset.configHome, "/home/u/.config");
}

TEST(HelpPages, TopicsFindTheirPagesOrSayWhichIsMissing) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "bin" / "help");
    std::ofstream(dir / "bin" / "help" / "Pixwerk.html") << "<html></html>";
    // A help folder inside the given folder is chosen when one exists.
    const auto helpDir = ChooseHelpDir(dir / "bin");
    EXPECT_EQ(helpDir, dir / "bin" / "help");
    EXPECT_EQ(FindHelpPage(helpDir, kHelpTopicMain).page, helpDir / "Pixwerk.html");
    const HelpLookup missing = FindHelpPage(helpDir, kHelpTopicGallery);
    EXPECT_FALSE(missing.page.has_value());
    EXPECT_EQ(missing.message, "Отсутствует файл справки " + (helpDir / "Gallery.html").string());
    // A topic containing path steps finds no page, even when the path would lead to an existing
    // file.
    EXPECT_FALSE(FindHelpPage(helpDir, "../bin/help/Pixwerk").page.has_value());
    // With no help folder, a bin folder leads to share/kardwerk/help under its parent.
    EXPECT_EQ(ChooseHelpDir(dir / "usr" / "bin"), dir / "usr" / "share" / "kardwerk" / "help");
}

TEST(HelpPages, TheShippedPagesExistForBothTopics) {
    // Goes two levels up from the test data folder to the shipped help pages.
    const auto shipped = test::DataDir().parent_path().parent_path() / "resources" / "help";
    for (const std::string_view topic : {kHelpTopicMain, kHelpTopicGallery}) {
        EXPECT_TRUE(FindHelpPage(shipped, topic).page.has_value()) << topic;
    }
}

}  // namespace
}  // namespace kw
