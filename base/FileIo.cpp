#include "base/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

#include "base/Error.h"
#include "base/TempFile.h"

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

void WriteAll(int fd, std::span<const uint8_t> bytes, const std::filesystem::path& path) {
    const uint8_t* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw Error(Describe(path, "Ошибка записи в файл", n < 0 ? errno : ENOSPC));
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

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

FileStamp WriteFileAtomically(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    const std::filesystem::path target = FinalTarget(path);
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    TempFile::RemoveStale(folder);
    TempFile temp(folder);
    WriteAll(temp.Fd(), bytes, path);
    struct stat old {};
    const bool replacing = ::stat(target.c_str(), &old) == 0;
    if ((replacing && ::fchmod(temp.Fd(), old.st_mode & 07777) != 0) || ::fsync(temp.Fd()) != 0) {
        throw Error(Describe(path, "Ошибка записи в файл", errno));
    }
    if (::rename(temp.Path().c_str(), target.c_str()) != 0) {
        throw Error(Describe(path, "Невозможно записать файл", errno));
    }
    temp.Commit();
    // Taken while the new file is still locked, so no other save can have replaced it yet.
    return StampOf(temp.Fd());
}

}  // namespace kw
