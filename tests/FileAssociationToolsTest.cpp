// The association as the freedesktop tools themselves read it, in temporary user folders and
// with nothing of the system's own folders to answer instead.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>

#include "base/ChildProcess.h"
#include "settings/FileAssociation.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kPath = "/usr/local/bin:/usr/bin:/bin";
constexpr const char* kGalleryType = "application/x-kardwerk-pxk";
constexpr const char* kOtherEntry = "aaa-viewer.desktop";

bool Installed(const char* tool) {
    for (const char* dir : {"/usr/local/bin", "/usr/bin", "/bin"}) {
        if (fs::exists(fs::path(dir) / tool)) {
            return true;
        }
    }
    return false;
}

class DesktopTools {
public:
    DesktopTools() {
        fs::create_directories(dir_ / "files");
        for (const char* name : {"cards.pxk", "cards.dat"}) {
            std::ofstream(dir_ / "files" / name) << "PXK01 and a gallery after it";
        }
        std::ofstream(dir_ / "files/notes.dat") << "not a gallery";
        // Another program that opens galleries too: only the default makes ours the one.
        fs::create_directories(folders_.dataHome / "applications");
        std::ofstream(folders_.dataHome / "applications" / kOtherEntry)
            << "[Desktop Entry]\nType=Application\nName=Viewer\nExec=/bin/true %f\n"
               "MimeType=application/x-kardwerk-pxk;\n";
    }

    const test::TempDir& Dir() const { return dir_; }
    const DesktopFolders& Folders() const { return folders_; }

    // A tool's standard output; the test fails when it does not end well within its time.
    std::string Run(std::vector<std::string> argv) const {
        ChildRun run;
        run.argv = std::move(argv);
        run.environment = std::vector<std::string>{
            std::string("PATH=") + kPath,
            "HOME=" + dir_.Path().string(),
            "LC_ALL=C.UTF-8",
            "XDG_DATA_HOME=" + folders_.dataHome.string(),
            "XDG_CONFIG_HOME=" + folders_.configHome.string(),
            "XDG_DATA_DIRS=" + (dir_ / "no-system-data").string(),
            "XDG_CONFIG_DIRS=" + (dir_ / "no-system-config").string(),
            // xdg-mime's own reading of the folders rather than a running desktop's.
            "XDG_CURRENT_DESKTOP=X-Generic",
        };
        run.timeout = 30s;
        run.captureOutput = true;
        const ChildResult result = RunChild(run);
        EXPECT_EQ(result.end, ChildEnd::Exited) << run.argv[0];
        EXPECT_EQ(result.exitCode, 0) << run.argv[0] << ": " << result.output;
        return result.output;
    }

    // The type's default application as xdg-mime or GLib's gio reads the folders.
    std::string DefaultApplication(const std::string& reader) const {
        if (reader == "xdg-mime") {
            return Run({"xdg-mime", "query", "default", kGalleryType});
        }
        // "Default application for “type”: id", then the other applications.
        const std::string out = Run({"gio", "mime", kGalleryType});
        const size_t end = out.find('\n');
        const size_t colon = out.rfind(": ", end);
        return colon == std::string::npos ? out : out.substr(colon + 2, end - colon - 1);
    }
    std::string FileType(const char* name) const {
        return Run({"xdg-mime", "query", "filetype", (dir_ / "files" / name).string()});
    }

private:
    test::TempDir dir_;
    DesktopFolders folders_{dir_ / "data", dir_ / "config"};
};

TEST(FileAssociationTools, TheDesktopFindsTheProgramAndTheTypeUntilUnregistered) {
    // mimetype is what xdg-mime asks for a file's type.
    for (const char* tool : {"xdg-mime", "update-mime-database", "update-desktop-database",
                             "desktop-file-validate", "mimetype"}) {
        if (!Installed(tool)) {
            GTEST_SKIP() << tool << " is not installed";
        }
    }
    const struct {
        const char* program;
        const char* reader;
    } cases[] = {
        {"bin/kardwerk", "xdg-mime"},
        // xdg-mime's generic reader takes Exec's first word as it stands, quotes and all, so it
        // passes over an entry whose path had to be quoted; GLib reads the quoting.
        {"my programs/kardwerk", "gio"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        if (!Installed(c.reader)) {
            std::cout << c.reader << " is not installed: " << c.program << " not checked\n";
            continue;
        }
        const DesktopTools tools;
        const fs::path exe = tools.Dir() / c.program;
        fs::create_directories(exe.parent_path());
        std::ofstream(exe) << "#!/bin/sh\nexit 0\n";
        fs::permissions(exe, fs::perms::owner_all);

        RegisterFileType(tools.Folders(), kGalleryProgId, exe, kGalleryExtension);
        RefreshDesktopDatabases(tools.Folders());
        const FileTypeFiles files =
            FileTypeFilesFor(tools.Folders(), kGalleryProgId, kGalleryExtension);
        EXPECT_EQ(tools.Run({"desktop-file-validate", files.desktopEntry.string()}), "");
        EXPECT_EQ(tools.DefaultApplication(c.reader), files.desktopId + "\n");
        EXPECT_EQ(tools.FileType("cards.pxk"), std::string(kGalleryType) + "\n");
        // Renamed, a gallery is told by its tag.
        EXPECT_EQ(tools.FileType("cards.dat"), std::string(kGalleryType) + "\n");
        EXPECT_NE(tools.FileType("notes.dat"), std::string(kGalleryType) + "\n");

        UnregisterFileType(tools.Folders(), kGalleryProgId, kGalleryExtension);
        RefreshDesktopDatabases(tools.Folders());
        EXPECT_EQ(tools.DefaultApplication(c.reader), std::string(kOtherEntry) + "\n");
        EXPECT_NE(tools.FileType("cards.pxk"), std::string(kGalleryType) + "\n");
    }
}

}  // namespace
}  // namespace kw
