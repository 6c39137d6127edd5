#include "settings/FileAssociation.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <span>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/FileIo.h"
#include "settings/IniFile.h"

extern char** environ;

namespace kw {
namespace {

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

std::string XmlEscaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The program as the one quoted argument of Exec: quoting as the desktop entry format asks
// (\" \` \$ \\ inside quotes, %% for %), then the backslashes doubled again for a string value.
std::string ExecValue(const std::filesystem::path& exePath) {
    const std::string path = exePath.string();
    if (!exePath.is_absolute() || std::any_of(path.begin(), path.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
        })) {
        throw Error("Недопустимый путь программы: \"" + path + "\"");
    }
    std::string quoted = "\"";
    for (const char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        } else if (c == '%') {
            quoted += '%';
        }
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (const char c : quoted) {
        value += c;
        if (c == '\\') {
            value += '\\';
        }
    }
    return value + " %f";
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    try {
        WriteFileAtomically(path,
                            std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    } catch (const Error&) {
        throw Error("Failed to set data for '" + path.string() + "'");
    }
}

void RemoveFile(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (ec) {
        throw Error("Невозможно удалить файл \"" + path.string() + "\": " + ec.message());
    }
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

void RunQuietly(const char* program, const std::filesystem::path& argument) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string arg0 = program;
    std::string arg1 = argument.string();
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, &actions, nullptr, argv, environ) == 0) {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    posix_spawn_file_actions_destroy(&actions);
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
    const std::string exec = ExecValue(exePath);
    WriteText(files.mimePackage,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
              "  <mime-type type=\"" +
                  XmlEscaped(files.mimeType) +
                  "\">\n"
                  "    <comment>Галерея карточек</comment>\n"
                  "    <glob pattern=\"*." +
                  XmlEscaped(std::string(extension)) +
                  "\"/>\n"
                  "  </mime-type>\n"
                  "</mime-info>\n");
    WriteText(files.desktopEntry,
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=VX Pixmint Kardwerk\n"
              "Comment=Открыть галерею карточек\n"
              "Exec=" +
                  exec +
                  "\n"
                  "MimeType=" +
                  files.mimeType +
                  ";\n"
                  "NoDisplay=true\n"
                  "Terminal=false\n");
    try {
        IniFile mimeApps(files.mimeApps);
        std::error_code ec;
        std::filesystem::create_directories(files.mimeApps.parent_path(), ec);
        mimeApps.Update([&](IniDocument& doc) {
            doc.WriteString(kDefaultApps, files.mimeType, files.desktopId + ";");
            std::vector<std::string> added =
                SplitList(doc.ReadString(kAddedApps, files.mimeType, ""));
            if (std::find(added.begin(), added.end(), files.desktopId) == added.end()) {
                added.insert(added.begin(), files.desktopId);
            }
            doc.WriteString(kAddedApps, files.mimeType, JoinList(added));
        });
    } catch (const Error&) {
        throw Error("Failed to set data for '" + files.mimeApps.string() + "'");
    }
}

void UnregisterFileType(const DesktopFolders& folders, std::string_view progId,
                        std::string_view extension) {
    const FileTypeFiles files = FileTypeFilesFor(folders, progId, extension);
    RemoveFile(files.mimePackage);
    RemoveFile(files.desktopEntry);
    IniFile mimeApps(files.mimeApps);
    if (!mimeApps.Exists()) {
        return;
    }
    const auto edit = [&](IniDocument& doc) {
        RemoveFromList(doc, kDefaultApps, files);
        RemoveFromList(doc, kAddedApps, files);
    };
    // The user's file is rewritten only when it named the program.
    const IniDocument before = mimeApps.Load();
    IniDocument after = before;
    edit(after);
    if (after.Serialize() != before.Serialize()) {
        mimeApps.Update(edit);
    }
}

bool IsFileTypeRegistered(const DesktopFolders& folders, std::string_view progId) {
    std::error_code ec;
    return std::filesystem::is_regular_file(DesktopEntryPath(folders, progId), ec);
}

void RefreshDesktopDatabases(const DesktopFolders& folders) {
    RunQuietly("update-mime-database", folders.dataHome / "mime");
    RunQuietly("update-desktop-database", folders.dataHome / "applications");
}

}  // namespace kw
