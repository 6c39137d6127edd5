#include "base/SaveTarget.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "base/Error.h"
#include "base/FileError.h"

namespace kw {
namespace {

bool MayFollow(const std::filesystem::path& link) {
    struct stat linkInfo {};
    struct stat folderInfo {};
    if (::lstat(link.c_str(), &linkInfo) != 0 || ::stat(FolderOf(link).c_str(), &folderInfo) != 0) {
        return true;  // gone meanwhile: the save itself reports what is wrong
    }
    const bool shared = (folderInfo.st_mode & S_ISVTX) != 0 && (folderInfo.st_mode & S_IWOTH) != 0;
    return !shared || linkInfo.st_uid == ::geteuid() || linkInfo.st_uid == folderInfo.st_uid;
}

// Where a symbolic link leads, or nothing when the path is no link.
std::optional<std::filesystem::path> LinkTarget(const std::filesystem::path& path) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) {
        return std::nullopt;
    }
    const std::filesystem::path next = std::filesystem::read_symlink(path, ec);
    if (ec) {
        throw FileError("Невозможно прочитать ссылку", path, ec.value());
    }
    return next.is_absolute() ? next : FolderOf(path) / next;
}

constexpr int kMaxLinks = 40;

// The regular file a save should replace: a symbolic link is followed to the file it names,
// so the link stays and its target gets the new content.
std::filesystem::path FinalTarget(const std::filesystem::path& given) {
    std::filesystem::path path = given;
    for (int hops = 0; hops < kMaxLinks; ++hops) {
        const std::optional<std::filesystem::path> next = LinkTarget(path);
        if (!next) {
            return path;
        }
        if (!MayFollow(path)) {
            throw Error("Запись через ссылку \"" + path.string() +
                        "\" отклонена: ссылка в общей папке принадлежит другому пользователю");
        }
        path = *next;
    }
    throw FileError("Невозможно записать файл", given, ELOOP);
}

// Whether the path, or a link on the way, names a file by a descriptor some process holds
// (/dev/stdout, /proc/self/fd/1): the shell opened that file for us, so it is written through
// the descriptor's file and never replaced, or what the shell appended before would be lost.
bool NamesAnOpenFile(const std::filesystem::path& given) {
    std::optional<std::filesystem::path> path = given;
    for (int hops = 0; path && hops < kMaxLinks; ++hops) {
        const std::string text = path->lexically_normal().string();
        if (text.starts_with("/proc/") || text.starts_with("/dev/fd/")) {
            return true;
        }
        path = LinkTarget(*path);
    }
    return false;
}

}  // namespace

SaveTarget ResolveSaveTarget(const std::filesystem::path& path) {
    if (SaveTarget::IsStandardOutput(path) || NamesAnOpenFile(path)) {
        return {true, path, true};
    }
    // Asked of the kernel first: a link such as /proc/self/fd/1 names a pipe by a text that
    // is no path at all.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        if (S_ISDIR(info.st_mode)) {
            throw FileError("Невозможно записать файл", path, EISDIR);
        }
        return {true, path, true};
    }
    SaveTarget target{false, FinalTarget(path), false};
    target.Exists = ::lstat(target.Path.c_str(), &info) == 0;
    if (target.Exists && ::faccessat(AT_FDCWD, target.Path.c_str(), W_OK, AT_EACCESS) != 0) {
        throw FileError("Невозможно открыть файл для записи", path, errno);
    }
    return target;
}

}  // namespace kw
