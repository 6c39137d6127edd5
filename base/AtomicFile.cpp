#include "base/AtomicFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "base/Error.h"
#include "base/IoParts.h"

namespace kw {
namespace {

std::string Describe(const std::filesystem::path& path, const char* what, int err) {
    return std::string(what) + " \"" + path.string() + "\": " + std::strerror(err);
}

// The file a save should replace: a symbolic link is followed to the file it names, so the
// link stays and its target gets the new content.
std::filesystem::path FinalTarget(std::filesystem::path path) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) {
            return path;
        }
        const std::filesystem::path next = std::filesystem::read_symlink(path, ec);
        if (ec) {
            throw Error(Describe(path, "Невозможно прочитать ссылку", ec.value()));
        }
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    throw Error(Describe(path, "Невозможно записать файл", ELOOP));
}

std::filesystem::path FolderOf(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

// The temporary file is made only once stale ones are gone, so that it is never taken for one.
std::filesystem::path CleanedFolder(const std::filesystem::path& target) {
    TempFile::RemoveStale(FolderOf(target));
    return FolderOf(target);
}

}  // namespace

AtomicFile::AtomicFile(const std::filesystem::path& path)
    : path_(path), target_(FinalTarget(path)), temp_(CleanedFolder(target_)) {}

void AtomicFile::WriteAt(uint64_t offset, std::span<const uint8_t> bytes) {
    // pwritev only reads the parts; iovec just lacks the const.
    iovec part{const_cast<uint8_t*>(bytes.data()), bytes.size()};
    WriteAt(offset, std::span(&part, 1));
}

void AtomicFile::WriteAt(uint64_t offset, std::span<iovec> parts) {
    DropDone(parts, 0);
    while (!parts.empty()) {
        const auto count = static_cast<int>(std::min<size_t>(parts.size(), IOV_MAX));
        const ssize_t n = ::pwritev(temp_.Fd(), parts.data(), count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw Error(Describe(path_, "Ошибка записи в файл", n < 0 ? errno : ENOSPC));
        }
        offset += static_cast<uint64_t>(n);
        DropDone(parts, static_cast<size_t>(n));
    }
}

FileStamp AtomicFile::Commit() {
    struct stat old {};
    const bool replacing = ::stat(target_.c_str(), &old) == 0;
    if ((replacing && ::fchmod(temp_.Fd(), old.st_mode & 07777) != 0) || ::fsync(temp_.Fd()) != 0) {
        throw Error(Describe(path_, "Ошибка записи в файл", errno));
    }
    if (::rename(temp_.Path().c_str(), target_.c_str()) != 0) {
        throw Error(Describe(path_, "Невозможно записать файл", errno));
    }
    temp_.Commit();
    // Taken while the new file is still locked, so no other save can have replaced it yet.
    return StampOf(temp_.Fd());
}

}  // namespace kw
