#include "settings/FileAssociation.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/ChildProcess.h"
#include "base/Cp1251.h"
#include "base/Error.h"
#include "base/FileChangeSet.h"
#include "settings/IniFile.h"

namespace kw {
namespace embedded {
// packaging/kardwerk-mime.xml, compiled in.
extern const std::span<const uint8_t> kGalleryMimePackage;
}  // namespace embedded

namespace {

// The program's icon as the package installs it into the icon theme.
constexpr std::string_view kProgramIcon = "kardwerk";
// The tools take well under a second on a user's folder; one that hangs is not waited for.
constexpr std::chrono::milliseconds kToolTimeout{10'000};

constexpr std::string_view kDefaultApps = "Default Applications";
constexpr std::string_view kAddedApps = "Added Associations";

// Identifiers become file names and key names: only a plain alphabet is let through.
std::string CheckedLowerName(std::string_view name, const char* what) {
    const bool plain = !name.empty() && name.front() != '.' && name.front() != '-' &&
                       std::all_of(name.begin(), name.end(), [](char c) {
                           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                  (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
                       });
    if (!plain) {
        throw Error(std::string("Недопустимое ") + what + ": \"" + std::string(name) + "\"");
    }
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower;
}

std::string DesktopIdFor(std::string_view progId) {
    std::string id = CheckedLowerName(progId, "имя типа файлов");
    std::replace(id.begin(), id.end(), '.', '-');
    return id + ".desktop";
}

std::filesystem::path DesktopEntryPath(const DesktopFolders& folders, std::string_view progId) {
    return folders.dataHome / "applications" / DesktopIdFor(progId);
}

// A string value of a desktop entry: the one escape a path can need.
std::string StringValue(std::string_view text) {
    std::string value;
    for (const char c : text) {
        value += c;
        if (c == '\\') {
            value += '\\';
        }
    }
    return value;
}

// Characters that make the desktop entry format ask for a quoted argument.
bool NeedsQuoting(std::string_view text) {
    return text.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string_view::npos;
}

// The program as the first argument of Exec: quoted as the desktop entry format asks when it
// holds a reserved character (\" \` \$ \\ escaped inside the quotes), % doubled, then the
// backslashes doubled again for a string value. A plain path stays unquoted: some readers of
// the entry (xdg-mime's own lookup among them) take its first word as it stands.
std::string ExecValue(const std::filesystem::path& exePath) {
    const std::string path = exePath.string();
    const bool quote = NeedsQuoting(path);
    std::string argument = quote ? "\"" : "";
    for (const char c : path) {
        if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) {
            argument += '\\';
        } else if (c == '%') {
            argument += '%';
        }
        argument += c;
    }
    if (quote) {
        argument += '"';
    }
    return StringValue(argument) + " %f";
}

std::string DesktopEntryText(const FileTypeFiles& files, const std::filesystem::path& exePath) {
    const std::string path = exePath.string();
    if (!exePath.is_absolute() || !cp1251::IsValidUtf8(path) ||
        std::any_of(path.begin(), path.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
        throw Error("Недопустимый путь программы: \"" + path + "\"");
    }
    // Hidden from menus: the package's own entry is the one a user starts the program from;
    // this one exists so that galleries open with the very program that registered them.
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=VX Pixmint Kardwerk\n"
           "Comment=Открыть галерею карточек\n"
           "Comment[en]=Open a card gallery\n"
           "Exec=" +
           ExecValue(exePath) +
           "\n"
           "TryExec=" +
           StringValue(path) +
           "\n"
           "Icon=" +
           std::string(kProgramIcon) +
           "\n"
           "MimeType=" +
           files.mimeType +
           ";\n"
           "NoDisplay=true\n"
           "Terminal=false\n";
}

// The type as the package installs it, so that the user's copy cannot drift from it.
std::string MimePackageText(std::string_view extension) {
    if (CheckedLowerName(extension, "расширение файлов") != kGalleryExtension) {
        throw Error("Нет описания типа файлов \"" + std::string(extension) + "\"");
    }
    const std::span<const uint8_t> bytes = embedded::kGalleryMimePackage;
    return {bytes.begin(), bytes.end()};
}

// The entries of a mimeapps.list value, "a.desktop;b.desktop;".
std::vector<std::string> SplitList(std::string_view value) {
    std::vector<std::string> items;
    while (!value.empty()) {
        const size_t semicolon = value.find(';');
        const std::string_view item = value.substr(0, semicolon);
        if (!item.empty()) {
            items.emplace_back(item);
        }
        value.remove_prefix(semicolon == std::string_view::npos ? value.size() : semicolon + 1);
    }
    return items;
}

std::string JoinList(const std::vector<std::string>& items) {
    std::string value;
    for (const std::string& item : items) {
        value += item + ';';
    }
    return value;
}

void RemoveFromList(IniDocument& doc, std::string_view section, const FileTypeFiles& files) {
    std::vector<std::string> items = SplitList(doc.ReadString(section, files.mimeType, ""));
    const auto kept = std::remove(items.begin(), items.end(), files.desktopId);
    if (kept == items.end()) {
        return;
    }
    items.erase(kept, items.end());
    if (items.empty()) {
        doc.DeleteKey(section, files.mimeType);
    } else {
        doc.WriteString(section, files.mimeType, JoinList(items));
    }
}

// The file that could not be read or written, and the reason the system or the parser gave.
Error SetDataFailure(const std::filesystem::path& path, const std::string& reason) {
    return Error("Не удалось связать файлы с программой: файл \"" + path.string() +
                 "\" не записан. Причина: " + reason);
}

// Applies the changes; a failed write names the file and why, a failed removal says why.
void ApplyAll(const FileChangeSet& changes) {
    try {
        changes.Apply();
    } catch (const FileChangeSet::Failure& failure) {
        if (failure.Removing()) {
            throw Error(failure.what());
        }
        throw SetDataFailure(failure.Path(), failure.what());
    }
}

// A freedesktop tool run on one folder, where it is installed and the folder exists.
void Refresh(const char* tool, const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) {
        ChildRun run;
        run.argv = {tool, folder.string()};
        run.timeout = kToolTimeout;
        RunChild(run);
    }
}

}  // namespace

DesktopFolders DesktopFolders::FromEnvironment(const EnvironmentReader& env) {
    return {XdgHome(env, "XDG_DATA_HOME", ".local/share"),
            XdgHome(env, "XDG_CONFIG_HOME", ".config")};
}

FileTypeFiles FileTypeFilesFor(const DesktopFolders& folders, std::string_view progId,
                               std::string_view extension) {
    const std::string ext = CheckedLowerName(extension, "расширение файлов");
    FileTypeFiles files;
    files.mimeType = "application/x-kardwerk-" + ext;
    files.mimePackage = folders.dataHome / "mime" / "packages" / ("kardwerk-" + ext + ".xml");
    files.desktopId = DesktopIdFor(progId);
    files.desktopEntry = DesktopEntryPath(folders, progId);
    files.mimeApps = folders.configHome / "mimeapps.list";
    return files;
}

void RegisterFileType(const DesktopFolders& folders, std::string_view progId,
                      const std::filesystem::path& exePath, std::string_view extension) {
    const FileTypeFiles files = FileTypeFilesFor(folders, progId, extension);
    FileChangeSet changes;
    changes.Write(files.mimePackage, MimePackageText(extension));
    changes.Write(files.desktopEntry, DesktopEntryText(files, exePath));
    try {
        IniDocument apps = IniFile(files.mimeApps).LoadExisting().value_or(IniDocument());
        apps.WriteString(kDefaultApps, files.mimeType, files.desktopId + ";");
        std::vector<std::string> added = SplitList(apps.ReadString(kAddedApps, files.mimeType, ""));
        if (std::find(added.begin(), added.end(), files.desktopId) == added.end()) {
            added.insert(added.begin(), files.desktopId);
        }
        apps.WriteString(kAddedApps, files.mimeType, JoinList(added));
        changes.Write(files.mimeApps, apps.Serialize());
    } catch (const Error& e) {
        throw SetDataFailure(files.mimeApps, e.what());
    }
    ApplyAll(changes);
}

void UnregisterFileType(const DesktopFolders& folders, std::string_view progId,
                        std::string_view extension) {
    const FileTypeFiles files = FileTypeFilesFor(folders, progId, extension);
    FileChangeSet changes;
    std::optional<IniDocument> apps;
    try {
        apps = IniFile(files.mimeApps).LoadExisting();
    } catch (const Error& e) {
        throw SetDataFailure(files.mimeApps, e.what());
    }
    // The user's file is rewritten only when it named the program.
    if (apps) {
        const std::string before = apps->Serialize();
        RemoveFromList(*apps, kDefaultApps, files);
        RemoveFromList(*apps, kAddedApps, files);
        if (apps->Serialize() != before) {
            changes.Write(files.mimeApps, apps->Serialize());
        }
    }
    changes.Remove(files.desktopEntry);
    changes.Remove(files.mimePackage);
    ApplyAll(changes);
}

bool IsFileTypeRegistered(const DesktopFolders& folders, std::string_view progId) {
    std::error_code ec;
    return std::filesystem::is_regular_file(DesktopEntryPath(folders, progId), ec);
}

void RefreshDesktopDatabases(const DesktopFolders& folders) {
    Refresh("update-mime-database", folders.dataHome / "mime");
    Refresh("update-desktop-database", folders.dataHome / "applications");
}

}  // namespace kw
