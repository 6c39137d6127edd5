/*
 * Opens a regular file once and reads any range of it with preadv, filling one buffer or many in a
 * single call.
 */
#include "base/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "base/Error.h"
#include "base/IoParts.h"
#include "base/SystemErrorText.h"

namespace kw {
namespace {

[[noreturn]] void Unreadable(const std::filesystem::path& path) {
    throw Error("Невозможно прочитать файл \"" + path.string() + "\"");
}

}  // namespace

InputFile::InputFile(const std::filesystem::path& path) : path_(path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    // Checked by path before the open, since opening a FIFO would block; a stat error is left for
    // open to report with its errno.
    if (!ec && status.type() != std::filesystem::file_type::regular) {
        throw Error("\"" + path.string() + "\" не является обычным файлом");
    }
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        throw Error("Невозможно открыть файл \"" + path.string() + "\": " + SystemErrorText(errno));
    }
    struct stat st {};
    // Checked again on the descriptor, as the path may name another file by the time it is opened.
    if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd_);
        Unreadable(path);
    }
    size_ = static_cast<uint64_t>(st.st_size);
}

InputFile::~InputFile() {
    ::close(fd_);
}

void InputFile::ReadAt(uint64_t offset, std::span<uint8_t> bytes) const {
    iovec part{bytes.data(), bytes.size()};
    ReadAt(offset, std::span(&part, 1));
}

void InputFile::ReadAt(uint64_t offset, std::span<iovec> parts) const {
    while (!parts.empty()) {
        // One call takes at most IOV_MAX parts; the rest go in the next pass.
        const auto count = static_cast<int>(std::min<size_t>(parts.size(), IOV_MAX));
        const ssize_t n = ::preadv(fd_, parts.data(), count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero bytes with a nonempty first part means end of file; a zero-length first part is
        // dropped by DropDone instead, and the loop goes on.
        if (n < 0 || (n == 0 && parts.front().iov_len != 0)) {
            Unreadable(path_);  // an error, or the file got shorter since it was opened
        }
        offset += static_cast<uint64_t>(n);
        DropDone(parts, static_cast<size_t>(n));
    }
}

}  // namespace kw
