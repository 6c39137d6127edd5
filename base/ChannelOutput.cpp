#include "base/ChannelOutput.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <string>

#include "base/Error.h"
#include "base/FileError.h"
#include "base/SaveTarget.h"

namespace kw {
namespace {

// An unnamed file: on the temporary folder's disk where it allows that, so that a large
// picture does not sit in memory, else in memory.
UniqueFd OpenScratch() {
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (!ec) {
        UniqueFd fd(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
        if (fd.Valid()) {
            return fd;
        }
    }
    return UniqueFd(::memfd_create("kardwerk-output", MFD_CLOEXEC));
}

}  // namespace

ChannelOutput::ChannelOutput(const std::filesystem::path& path) : path_(path) {
    if (!SaveTarget::IsStandardOutput(path)) {
        owned_ = UniqueFd(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
        if (!owned_.Valid()) {
            throw FileError("Невозможно открыть файл для записи", path, errno);
        }
        // A regular file reached through a descriptor's name gets the output after what it
        // holds, as it would through that descriptor.
        struct stat info {};
        if (::fstat(owned_.Get(), &info) == 0 && S_ISREG(info.st_mode)) {
            ::fcntl(owned_.Get(), F_SETFL, O_APPEND);
        }
    }
    scratch_ = OpenScratch();
    if (!scratch_.Valid()) {
        throw FileError("Ошибка записи в файл", path, errno);
    }
}

void ChannelOutput::CopyToChannel() {
    std::array<char, 64 * 1024> block;
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(scratch_.Get(), block.data(), block.size(), offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw FileError("Ошибка записи в файл", path_, errno);
        }
        if (got == 0) {
            return;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t n =
                ::write(Channel(), block.data() + done, static_cast<size_t>(got - done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                throw FileError("Ошибка записи в файл", path_, n < 0 ? errno : ENOSPC);
            }
            done += n;
        }
        offset += got;
    }
}

FileStamp ChannelOutput::Commit() {
    CopyToChannel();
    // Standard output may be a regular file, which is made durable like any save; a device or
    // a FIFO has nothing to flush.
    if (::fsync(Channel()) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP) {
        throw FileError("Ошибка записи в файл", path_, errno);
    }
    return StampOf(Channel());
}

}  // namespace kw
