/*
 * Runs a program through posix_spawnp in a process group of its own, with input and errors on
 * /dev/null and output either discarded or sent into a nonblocking pipe. RunChild then loops until
 * the deadline, reaping the child with WNOHANG, draining the pipe and polling for up to 5 ms. It
 * returns once the child has ended and the pipe, if any, is closed; past the deadline it kills the
 * whole group. A failed pipe or spawn returns the default result, NotStarted.
 */
#include "base/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace kw {
namespace {

using Clock = std::chrono::steady_clock;

// A descriptor closed with the object.
class Descriptor {
public:
    Descriptor() = default;
    ~Descriptor() { Close(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return fd_; }
    void Reset(int fd) {
        Close();
        fd_ = fd;
    }
    void Close() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

class SpawnSetup {
public:
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions_);
        posix_spawnattr_init(&attributes_);
        // A group of its own, so that a timeout ends whatever the program started as well.
        posix_spawnattr_setpgroup(&attributes_, 0);
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETPGROUP);
    }
    ~SpawnSetup() {
        posix_spawn_file_actions_destroy(&actions_);
        posix_spawnattr_destroy(&attributes_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    void Open(int fd, const char* path, int flags) {
        posix_spawn_file_actions_addopen(&actions_, fd, path, flags, 0);
    }
    void Duplicate(int from, int to) { posix_spawn_file_actions_adddup2(&actions_, from, to); }

    // The child's id, or nothing when it could not be started.
    std::optional<pid_t> Spawn(const ChildRun& run) {
        // The pointers lead into run's strings, which outlive the spawn; each list ends in the
        // null pointer posix_spawnp needs.
        std::vector<char*> argv = Pointers(run.argv);
        std::optional<std::vector<char*>> envp;
        if (run.environment) {
            envp = Pointers(*run.environment);
        }
        pid_t pid = 0;
        // Testing for an empty argv first keeps argv[0] from being that null pointer.
        if (run.argv.empty() || posix_spawnp(&pid, argv[0], &actions_, &attributes_, argv.data(),
                                             envp ? envp->data() : environ) != 0) {
            return std::nullopt;
        }
        return pid;
    }

private:
    static std::vector<char*> Pointers(const std::vector<std::string>& strings) {
        std::vector<char*> pointers;
        for (const std::string& s : strings) {
            pointers.push_back(const_cast<char*>(s.c_str()));
        }
        pointers.push_back(nullptr);
        return pointers;
    }

    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

// Reads what is waiting in the pipe; false once the writers closed it.
bool Drain(int fd, std::string& output) {
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            // Zero means every write end is closed; EAGAIN only means the nonblocking pipe is
            // empty for now. Other errors count as closed.
            return n < 0 && errno == EAGAIN;
        }
    }
}

ChildResult Finished(int status, std::string output) {
    if (WIFEXITED(status)) {
        return {ChildEnd::Exited, WEXITSTATUS(status), std::move(output)};
    }
    return {ChildEnd::Killed, -1, std::move(output)};
}

}  // namespace

ChildResult RunChild(const ChildRun& run) {
    SpawnSetup setup;
    setup.Open(STDIN_FILENO, "/dev/null", O_RDONLY);
    setup.Open(STDERR_FILENO, "/dev/null", O_WRONLY);
    Descriptor readEnd;
    Descriptor writeEnd;
    if (run.captureOutput) {
        int fds[2];
        // O_CLOEXEC keeps both ends out of the child except for the dup2 copy on standard output,
        // which does not carry the flag; O_NONBLOCK lets Drain return on an empty pipe.
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
            return {};
        }
        readEnd.Reset(fds[0]);
        writeEnd.Reset(fds[1]);
        setup.Duplicate(fds[1], STDOUT_FILENO);
    } else {
        setup.Open(STDOUT_FILENO, "/dev/null", O_WRONLY);
    }
    const std::optional<pid_t> pid = setup.Spawn(run);
    // The parent's own write end must go before reading, or the pipe would never report its end.
    writeEnd.Close();
    if (!pid) {
        return {};
    }

    const Clock::time_point deadline = Clock::now() + run.timeout;
    std::string output;
    bool pipeOpen = run.captureOutput;
    std::optional<int> status;
    while (Clock::now() < deadline) {
        int s = 0;
        if (!status && ::waitpid(*pid, &s, WNOHANG) == *pid) {
            status = s;
        }
        if (pipeOpen) {
            pipeOpen = Drain(readEnd.Get(), output);
        }
        // Waiting for the pipe to close as well keeps output the child wrote just before it
        // exited.
        if (status && !pipeOpen) {
            return Finished(*status, std::move(output));
        }
        // Woken by output at once; otherwise the child's end is looked for every few ms.
        pollfd wait{pipeOpen ? readEnd.Get() : -1, POLLIN, 0};
        ::poll(&wait, 1, 5);
    }
    if (status) {
        // The program ended; something it started still holds the output open.
        ::kill(-*pid, SIGKILL);
        return Finished(*status, std::move(output));
    }
    ::kill(-*pid, SIGKILL);
    int s = 0;
    // The kill above used the negative pid to reach the whole group; this blocking waitpid reaps
    // the killed child so it does not stay a zombie.
    while (::waitpid(*pid, &s, 0) < 0 && errno == EINTR) {
    }
    return {ChildEnd::TimedOut, -1, std::move(output)};
}

}  // namespace kw
