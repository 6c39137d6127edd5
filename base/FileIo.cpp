#include "base/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "base/Error.h"

namespace kw {
namespace {

std::string Describe(const std::filesystem::path& path, const char* what, int err) {
    return std::string(what) + " \"" + path.string() + "\": " + std::strerror(err);
}

// Mode for a new file as open(2) would give it, or the mode of the file being replaced.
mode_t TargetMode(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        return st.st_mode & 07777;
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

class TempFile {
public:
    explicit TempFile(const std::filesystem::path& target)
        : name_(target.string() + ".XXXXXX.tmp") {
        fd_ = ::mkstemps(name_.data(), 4);
        if (fd_ < 0) {
            throw Error(Describe(target, "Невозможно создать файл", errno));
        }
    }
    ~TempFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!committed_) {
            ::unlink(name_.c_str());
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int Fd() const { return fd_; }
    const std::string& Name() const { return name_; }
    int Close() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }
    void Commit() { committed_ = true; }

private:
    std::string name_;
    int fd_ = -1;
    bool committed_ = false;
};

}  // namespace

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path, uint64_t maxBytes) {
    // A folder has no bytes to read, and opening a FIFO would wait for a writer for good.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (!ec && status.type() != std::filesystem::file_type::regular) {
        throw Error("\"" + path.string() + "\" не является обычным файлом");
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw Error(Describe(path, "Невозможно открыть файл", errno));
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) {
        throw Error("Невозможно прочитать файл \"" + path.string() + "\"");
    }
    if (static_cast<uint64_t>(size) > maxBytes) {
        throw Error("Файл \"" + path.string() + "\" слишком велик");
    }
    in.seekg(0, std::ios::beg);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        throw Error("Невозможно прочитать файл \"" + path.string() + "\"");
    }
    return bytes;
}

void WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    const mode_t mode = TargetMode(path);
    TempFile temp(path);
    const uint8_t* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(temp.Fd(), p, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw Error(Describe(path, "Ошибка записи в файл", n < 0 ? errno : ENOSPC));
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fchmod(temp.Fd(), mode) != 0 || ::fsync(temp.Fd()) != 0) {
        throw Error(Describe(path, "Ошибка записи в файл", errno));
    }
    if (temp.Close() != 0) {
        throw Error(Describe(path, "Ошибка записи в файл", errno));
    }
    if (::rename(temp.Name().c_str(), path.c_str()) != 0) {
        throw Error(Describe(path, "Невозможно записать файл", errno));
    }
    temp.Commit();
}

}  // namespace kw
