#include "cli/StandardOutput.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ext/stdio_sync_filebuf.h>
#include <iostream>

namespace kw::cli {
namespace {

int firstError = 0;

ssize_t WriteOut(void*, const char* data, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(STDOUT_FILENO, data + done, size - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (firstError == 0) {
                firstError = n < 0 ? errno : EIO;
            }
            break;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

void HoldClosedDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        // The lower numbers are open by now, so open() hands out exactly this one.
        if (::fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
            ::open("/dev/null", O_RDONLY);
        }
    }
}

}  // namespace

void GuardStandardOutput() {
    HoldClosedDescriptors();
    FILE* out = ::fopencookie(nullptr, "w", {nullptr, WriteOut, nullptr, nullptr});
    if (out == nullptr) {
        return;  // the plain stream then, with errno as it is
    }
    std::setvbuf(out, nullptr, ::isatty(STDOUT_FILENO) ? _IOLBF : _IOFBF, BUFSIZ);
    std::fflush(stdout);
    stdout = out;  // glibc's stdout is a plain variable, documented as assignable
    static __gnu_cxx::stdio_sync_filebuf<char> coutBuffer(out);
    static std::streambuf* const original = std::cout.rdbuf(&coutBuffer);
    // std::cout is flushed once more after every static object of ours is gone: by then it
    // must hold its own buffer again. Registered after coutBuffer exists, so it runs first.
    std::atexit([] {
        std::cout.flush();
        std::cout.rdbuf(original);
    });
}

int FlushStandardOutput() {
    std::cout.flush();
    const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    if (!failed) {
        return 0;
    }
    return firstError != 0 ? firstError : (errno != 0 ? errno : EIO);
}

}  // namespace kw::cli
