/*
 * Creates uniquely named, flock-locked temporary files for saves and removes those that saves
 * which died left behind. The constructor draws random names until an O_EXCL create succeeds, then
 * takes an exclusive lock that lives with the descriptor until the destructor closes it; an
 * uncommitted file is unlinked first. RemoveStale scans a folder for names of the current or the
 * older pattern. It deletes a match only when it is a regular file, unchanged for more than ten
 * seconds and not locked by anyone.
 */
#include "base/TempFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

#include "base/Error.h"
#include "base/SystemErrorText.h"

namespace kw {
namespace {

constexpr std::string_view kPrefix = ".kardwerk-";
constexpr std::string_view kSuffix = ".tmp";
// 62 characters in each of 6 places give 62^6, about 5.7e10, possible names.
constexpr size_t kRandomChars = 6;
constexpr std::string_view kAlphabet =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// A save locks its file microseconds after creating it; waiting this long rules out that race.
constexpr auto kStaleAfter = std::chrono::seconds(10);

std::string RandomName(std::random_device& random) {
    std::string name(kPrefix);
    std::uniform_int_distribution<size_t> pick(0, kAlphabet.size() - 1);
    for (size_t i = 0; i < kRandomChars; ++i) {
        name += kAlphabet[pick(random)];
    }
    return name += kSuffix;
}

// What exports before the short names staged their files as: ".NAME.kardwerk-part".
constexpr std::string_view kOldStagedSuffix = ".kardwerk-part";

bool IsTempName(const std::string& name) {
    if (name.starts_with('.') && name.ends_with(kOldStagedSuffix)) {
        return true;
    }
    // The exact length is 10 + 6 + 4 = 20 characters, which rejects names that merely start and
    // end the right way.
    if (name.size() != kPrefix.size() + kRandomChars + kSuffix.size() ||
        !name.starts_with(kPrefix) || !name.ends_with(kSuffix)) {
        return false;
    }
    const std::string_view middle = std::string_view(name).substr(kPrefix.size(), kRandomChars);
    return middle.find_first_not_of(kAlphabet) == std::string_view::npos;
}

bool ChangedLongAgo(const struct stat& st) {
    const auto changed = std::chrono::system_clock::time_point(
        std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec));
    return std::chrono::system_clock::now() - changed > kStaleAfter;
}

void RemoveIfStale(const std::filesystem::path& path) {
    // O_NOFOLLOW makes a symbolic link fail to open, so it is skipped, and O_NONBLOCK keeps a FIFO
    // of a matching name from blocking the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat st {};
    // The lock is tried last, so a file that fails the cheaper checks is never locked. The lock is
    // released by close, whether or not the file was unlinked.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ChangedLongAgo(st) &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        ::unlink(path.c_str());
    }
    ::close(fd);
}

}  // namespace

TempFile::TempFile(const std::filesystem::path& folder) {
    std::random_device random;
    // Only EEXIST, a name collision, earns another try. Attempts run from 0 to 100, so the 101st
    // failure throws.
    for (int attempt = 0; fd_ < 0; ++attempt) {
        path_ = folder / RandomName(random);
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && (errno != EEXIST || attempt == 100)) {
            throw Error("Невозможно создать файл в папке \"" + folder.string() +
                        "\": " + SystemErrorText(errno));
        }
    }
    ::flock(fd_, LOCK_EX | LOCK_NB);  // new and unknown to others, so it cannot be taken
}

// The file is unlinked before the descriptor is closed, so the lock keeps marking it as live until
// it is gone.
TempFile::~TempFile() {
    if (!committed_) {
        ::unlink(path_.c_str());
    }
    ::close(fd_);
}

void TempFile::RemoveStale(const std::filesystem::path& folder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (IsTempName(it->path().filename().string())) {
            RemoveIfStale(it->path());
        }
    }
}

}  // namespace kw
