#include "base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>

#include "base/Error.h"
#include "base/FileError.h"
#include "base/IoParts.h"

namespace kw {
namespace {

FileExistsError Taken(const std::filesystem::path& path) {
    return FileExistsError("Файл \"" + path.string() + "\" уже есть");
}

// rename() that fails instead of replacing; link() stands in where the file system does not
// know the flag.
bool RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    if (::link(from.c_str(), to.c_str()) != 0) {
        return false;
    }
    ::unlink(from.c_str());
    return true;
}

}  // namespace

AtomicFile::AtomicFile(const std::filesystem::path& path, ExistingFile existing)
    : path_(path), target_(ResolveSaveTarget(path)), existing_(existing) {
    if (existing == ExistingFile::Keep && target_.Exists) {
        throw Taken(path);
    }
    if (target_.InPlace) {
        channel_.emplace(path);
        return;
    }
    // The temporary file is made only once stale ones are gone, so that it is never taken
    // for one.
    TempFile::RemoveStale(FolderOf(target_.Path));
    temp_.emplace(FolderOf(target_.Path));
    writeback_.emplace(temp_->Fd());
}

void AtomicFile::Reserve(uint64_t size) {
    if (!temp_ || size <= reserved_) {
        return;
    }
    // Without support (EOPNOTSUPP and kin) the space is taken as the bytes come.
    if (::fallocate(temp_->Fd(), 0, 0, static_cast<off_t>(size)) == 0) {
        reserved_ = size;
    } else if (errno == ENOSPC) {
        throw FileError("Ошибка записи в файл", path_, ENOSPC);
    }
}

void AtomicFile::WriteAt(uint64_t offset, std::span<const uint8_t> bytes) {
    // pwritev only reads the parts; iovec just lacks the const.
    iovec part{const_cast<uint8_t*>(bytes.data()), bytes.size()};
    WriteAt(offset, std::span(&part, 1));
}

void AtomicFile::WriteAt(uint64_t offset, std::span<iovec> parts) {
    const uint64_t start = offset;
    DropDone(parts, 0);
    while (!parts.empty()) {
        const auto count = static_cast<int>(std::min<size_t>(parts.size(), IOV_MAX));
        const ssize_t n = ::pwritev(Fd(), parts.data(), count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw FileError("Ошибка записи в файл", path_, n < 0 ? errno : ENOSPC);
        }
        offset += static_cast<uint64_t>(n);
        DropDone(parts, static_cast<size_t>(n));
    }
    end_ = std::max(end_, offset);
    if (writeback_) {
        writeback_->Written(start, offset - start);
    }
}

void AtomicFile::Flush() {
    if (flushed_ || !temp_) {
        return;
    }
    // An error the writeback's own flush met is not reported to the fsync below again.
    if (const int err = writeback_->Finish(); err != 0) {
        throw FileError("Ошибка записи в файл", path_, err);
    }
    struct stat old {};
    const bool replacing = ::stat(target_.Path.c_str(), &old) == 0;
    if ((replacing && ::fchmod(temp_->Fd(), old.st_mode & 07777) != 0) ||
        (reserved_ > end_ && ::ftruncate(temp_->Fd(), static_cast<off_t>(end_)) != 0) ||
        ::fsync(temp_->Fd()) != 0) {
        throw FileError("Ошибка записи в файл", path_, errno);
    }
    flushed_ = true;
}

void AtomicFile::Publish() {
    if (existing_ == ExistingFile::Keep) {
        if (!RenameWithoutReplacing(temp_->Path(), target_.Path)) {
            if (errno == EEXIST) {
                throw Taken(path_);
            }
            throw FileError("Невозможно записать файл", path_, errno);
        }
    } else if (::rename(temp_->Path().c_str(), target_.Path.c_str()) != 0) {
        throw FileError("Невозможно записать файл", path_, errno);
    }
}

FileStamp AtomicFile::Commit() {
    if (channel_) {
        return channel_->Commit();
    }
    Flush();
    Publish();
    temp_->Commit();
    // Taken while the new file is still locked, so no other save can have replaced it yet.
    return StampOf(temp_->Fd());
}

}  // namespace kw
