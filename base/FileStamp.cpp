/*
 * Builds FileStamps from stat results, either by path or by open descriptor.
 */
#include "base/FileStamp.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "base/Error.h"
#include "base/SystemErrorText.h"

namespace kw {
namespace {

int64_t Nanoseconds(const timespec& t) {
    // Whole seconds and nanoseconds become one count: 1 s and 500'000'000 ns give 1'500'000'000.
    return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

FileStamp FromStat(const struct stat& st) {
    return {st.st_dev, st.st_ino, static_cast<int64_t>(st.st_size), Nanoseconds(st.st_mtim),
            Nanoseconds(st.st_ctim)};
}

}  // namespace

std::optional<FileStamp> StampOf(const std::filesystem::path& path) {
    struct stat st {};
    // Any stat failure, not only a missing file, yields nothing.
    if (::stat(path.c_str(), &st) != 0) {
        return std::nullopt;
    }
    return FromStat(st);
}

FileStamp StampOf(int fd) {
    struct stat st {};
    // Unlike the path form, a failure here throws.
    if (::fstat(fd, &st) != 0) {
        throw Error(std::string("Ошибка чтения свойств файла: ") + SystemErrorText(errno));
    }
    return FromStat(st);
}

}  // namespace kw
