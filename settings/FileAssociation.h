#pragma once

#include <filesystem>
#include <string_view>

#include "settings/SettingsPath.h"

namespace kw {

// The gallery files' association with the program, the freedesktop way: a shared-mime-info
// type for the extension (mime/packages), a desktop entry for the program identifier
// (applications) and the entry as the type's default application (mimeapps.list).
inline constexpr std::string_view kGalleryProgId = "VXPixwerk.1";
inline constexpr std::string_view kGalleryExtension = "pxk";

// The user's folders the association lives in; tests give temporary ones.
struct DesktopFolders {
    std::filesystem::path dataHome;    // $XDG_DATA_HOME, by default ~/.local/share
    std::filesystem::path configHome;  // $XDG_CONFIG_HOME, by default ~/.config

    static DesktopFolders FromEnvironment(const EnvironmentReader& env);
};

// The files that stand for one association.
struct FileTypeFiles {
    std::filesystem::path mimePackage;   // the extension's type
    std::filesystem::path desktopEntry;  // the program identifier
    std::filesystem::path mimeApps;      // the default applications
    std::string mimeType;
    std::string desktopId;
};
// Throws kw::Error for an identifier or extension other than letters, digits, '.', '-', '_'.
FileTypeFiles FileTypeFilesFor(const DesktopFolders& folders, std::string_view progId,
                               std::string_view extension);

// Writes the three files, creating folders as needed; the program opens a file given as its
// one argument. The type is the one the package installs (only the gallery extension has one).
// Each file is replaced atomically, and the three change together or not at all: throws
// kw::Error naming the file that could not be read or written and why, after putting back the
// ones already changed.
void RegisterFileType(const DesktopFolders& folders, std::string_view progId,
                      const std::filesystem::path& exePath, std::string_view extension);
// Takes the entry out of mimeapps.list (rewritten only when it named the program) and removes
// the desktop entry and the type, again together or not at all; whatever is already gone is no
// error.
void UnregisterFileType(const DesktopFolders& folders, std::string_view progId,
                        std::string_view extension);
// Whether the program identifier's desktop entry exists; the extension's type is not looked at.
bool IsFileTypeRegistered(const DesktopFolders& folders, std::string_view progId);

// Lets the desktop see the change at once by running update-mime-database and
// update-desktop-database on the user's folders, quietly, each given at most ten seconds. A tool
// that is not installed is skipped: without shared-mime-info there is no type database to
// update, and readers of mimeapps.list find the default without the desktop database.
void RefreshDesktopDatabases(const DesktopFolders& folders);

}  // namespace kw
