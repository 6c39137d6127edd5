#include "base/FileIo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "base/AtomicFile.h"
#include "base/Error.h"
#include "base/TempFile.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

size_t EntriesIn(const std::filesystem::path& dir) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(dir), {}));
}

TEST(FileIo, AtomicWriteReplacesTheWholeFileAndKeepsItsMode) {
    test::TempDir dir;
    const auto path = dir / "card.jpg";
    WriteFileAtomically(path, Bytes("old content, longer than the new"));
    ::chmod(path.c_str(), 0640);
    WriteFileAtomically(path, Bytes("new"));
    EXPECT_EQ(ReadFileBytes(path, 100), Bytes("new"));
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0640));
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);  // no temporary file left behind
}

// Writes large enough to go to the disk as they come, in the order a bottom-up BMP takes, into
// space set aside for more or for exactly what comes: the file holds what was written and ends
// with its last byte, however much was set aside. Enough parts that the oldest writes are
// waited for and the file is flushed meanwhile.
TEST(FileIo, AReservedFileEndsWithWhatWasWritten) {
    test::TempDir dir;
    constexpr size_t kPart = size_t{1} << 20;
    constexpr size_t kParts = 36;
    for (const size_t reserved : {size_t{0}, kParts * kPart + 7, (kParts + 4) * kPart}) {
        const auto path = dir / "picture.bmp";
        std::vector<uint8_t> expected(kParts * kPart + 7);
        for (size_t i = 0; i < expected.size(); ++i) {
            expected[i] = static_cast<uint8_t>(i * 131 + reserved);
        }
        AtomicFile file(path);
        file.Reserve(reserved);
        for (size_t part = kParts; part-- > 0;) {
            file.WriteAt(7 + part * kPart, std::span(expected).subspan(7 + part * kPart, kPart));
        }
        file.WriteAt(0, std::span(expected).first(7));
        file.Commit();
        EXPECT_EQ(ReadFileBytes(path, expected.size() * 2), expected) << reserved;
    }
}

TEST(FileIo, AFailedWriteLeavesNothingHalfWritten) {
    test::TempDir dir;
    // The target name is taken by a folder that cannot be replaced by a file.
    std::filesystem::create_directories(dir / "taken" / "inner");
    EXPECT_THROW(WriteFileAtomically(dir / "taken", Bytes("x")), Error);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken" / "inner"));
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
    // A folder that does not exist.
    EXPECT_THROW(WriteFileAtomically(dir / "missing" / "a.jpg", Bytes("x")), Error);
}

TEST(FileIo, ReadingRefusesMissingAndOversizedFilesNamingTheLimit) {
    test::TempDir dir;
    EXPECT_THROW(ReadFileBytes(dir / "missing", 10), Error);
    const std::pair<uint64_t, std::string> limits[] = {
        {10, "10 байт"}, {1500, "1500 байт"}, {2048, "2 КБ"}, {1 << 20, "1 МБ"}};
    for (const auto& [limit, said] : limits) {
        SCOPED_TRACE(said);
        std::ofstream(dir / "big") << std::string(limit + 1, 'x');
        try {
            ReadFileBytes(dir / "big", limit);
            ADD_FAILURE() << "read";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("слишком велик: больше предела в " + said),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(ReadFileBytes(dir / "big", limit + 1).size(), limit + 1);
    }
}

// A folder used to be reported as too large, and a FIFO made the read wait for a writer.
TEST(FileIo, ReadingRefusesWhatIsNotAPlainFile) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    for (const char* name : {"folder", "pipe"}) {
        SCOPED_TRACE(name);
        try {
            ReadFileBytes(dir / name, 1 << 20);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("не является обычным файлом"), std::string::npos)
                << e.what();
        }
    }
}

std::filesystem::perms ModeOf(const std::filesystem::path& path) {
    return std::filesystem::status(path).permissions() & std::filesystem::perms::all;
}

// The mode used to be found by setting the umask to 0 for a moment, so a thread writing at that
// moment made a file everyone could write.
TEST(FileIo, NewFilesTakeTheirModeFromTheUmaskWhileThreadsWrite) {
    const struct {
        mode_t umask;
        unsigned mode;
    } cases[] = {{022, 0644}, {077, 0600}, {002, 0664}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.umask);
        test::TempDir dir;
        const mode_t previous = ::umask(c.umask);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&dir, t] {
                for (int i = 0; i < 25; ++i) {
                    WriteFileAtomically(dir / (std::to_string(t) + "_" + std::to_string(i)),
                                        Bytes("card"));
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        ::umask(previous);
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            ASSERT_EQ(ModeOf(entry.path()), std::filesystem::perms(c.mode)) << entry.path();
        }
    }
}

// The temporary name used to be the target's name plus 11 characters.
TEST(FileIo, ANameAtTheFileNameLimitIsWritten) {
    test::TempDir dir;
    const std::string name(255, 'n');
    WriteFileAtomically(dir / name, Bytes("card"));
    EXPECT_EQ(ReadFileBytes(dir / name, 10), Bytes("card"));
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

// A link used to be replaced by a plain file holding the new content.
TEST(FileIo, ASymbolicLinkIsWrittenThroughToItsTarget) {
    test::TempDir dir;
    std::filesystem::create_directory(dir / "real");
    WriteFileAtomically(dir / "real" / "card.jpg", Bytes("old"));
    ::chmod((dir / "real" / "card.jpg").c_str(), 0600);
    std::filesystem::create_symlink("real/card.jpg", dir / "link.jpg");
    std::filesystem::create_symlink(dir / "link.jpg", dir / "chain.jpg");
    std::filesystem::create_symlink("real/new.jpg", dir / "dangling.jpg");

    WriteFileAtomically(dir / "chain.jpg", Bytes("new"));
    WriteFileAtomically(dir / "dangling.jpg", Bytes("made"));

    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.jpg"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "chain.jpg"));
    EXPECT_EQ(ReadFileBytes(dir / "real" / "card.jpg", 10), Bytes("new"));
    EXPECT_EQ(ModeOf(dir / "real" / "card.jpg"), std::filesystem::perms(0600));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "dangling.jpg"));
    EXPECT_EQ(ReadFileBytes(dir / "real" / "new.jpg", 10), Bytes("made"));
    EXPECT_EQ(EntriesIn(dir / "real"), 2u);
}

// Makes a file's last change look a minute old.
void Age(const std::filesystem::path& path) {
    std::filesystem::last_write_time(
        path, std::filesystem::last_write_time(path) - std::chrono::minutes(1));
}

// A save killed mid-write used to leave its temporary file beside the target for good.
TEST(FileIo, ASaveRemovesWhatAKilledSaveLeftAndNothingElse) {
    test::TempDir dir;
    const pid_t child = ::fork();
    if (child == 0) {
        TempFile killed(dir.Path());
        [[maybe_unused]] const ssize_t written = ::write(killed.Fd(), "half", 4);
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(EntriesIn(dir.Path()), 1u);
    const std::filesystem::path left = std::filesystem::directory_iterator(dir.Path())->path();
    Age(left);

    const TempFile live(dir.Path());  // a save still running, in this process
    Age(live.Path());
    const char* others[] = {".kardwerk-abc.tmp", "card.jpg.A1b2C3.tmp", ".kardwerk-abcdef.tmp~"};
    for (const char* name : others) {
        std::ofstream(dir / name) << "not ours";
        Age(dir / name);
    }

    WriteFileAtomically(dir / "card.jpg", Bytes("new"));
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_TRUE(std::filesystem::exists(live.Path()));
    for (const char* name : others) {
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    }
}

// The far end of a FIFO or pipe, read to its end on a thread of its own as another program
// would. A writer end of its own keeps the reader waiting until Finish(), so that a save that
// never writes to the channel ends the test instead of hanging it.
class ChannelReader {
public:
    ChannelReader(int readEnd, int writeEnd)
        : writeEnd_(writeEnd), thread_([this, readEnd] {
              char block[4096];
              for (ssize_t n; (n = ::read(readEnd, block, sizeof block)) > 0;) {
                  got_.append(block, static_cast<size_t>(n));
              }
              ::close(readEnd);
          }) {}
    static ChannelReader OfFifo(const std::filesystem::path& fifo) {
        const int readEnd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        const int writeEnd = ::open(fifo.c_str(), O_WRONLY);
        ::fcntl(readEnd, F_SETFL, 0);
        return {readEnd, writeEnd};
    }
    ~ChannelReader() {
        if (thread_.joinable()) {
            Finish();
        }
    }
    std::string Finish() {
        ::close(writeEnd_);
        thread_.join();
        return got_;
    }

private:
    int writeEnd_;
    std::string got_;
    std::thread thread_;
};

// A FIFO, a pipe named through /proc and a device used to be replaced by a plain file.
TEST(FileIo, WhatIsNotAPlainFileIsWrittenInPlace) {
    test::TempDir dir;
    const auto fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ChannelReader fifoReader = ChannelReader::OfFifo(fifo);
    WriteFileAtomically(fifo, Bytes("through the fifo"));
    EXPECT_EQ(fifoReader.Finish(), "through the fifo");
    EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);

    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ChannelReader pipeReader(ends[0], ends[1]);
    WriteFileAtomically("/proc/self/fd/" + std::to_string(ends[1]), Bytes("through the pipe"));
    EXPECT_EQ(pipeReader.Finish(), "through the pipe");

    // The null device, made inside the folder where this user may make devices.
    const auto null = dir / "null";
    if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        WriteFileAtomically(null, Bytes("gone"));
        EXPECT_EQ(std::filesystem::status(null).type(), std::filesystem::file_type::character);
    }
    EXPECT_EQ(EntriesIn(dir.Path()), std::filesystem::exists(null) ? 2u : 1u);
    EXPECT_NE(test::ErrorOf([&] { WriteFileAtomically(dir.Path(), Bytes("x")); }), "(no error)");
}

TEST(FileIo, ANewFileNeverReplacesOneMadeMeanwhile) {
    test::TempDir dir;
    const auto path = dir / "g.pxk";
    WriteFileAtomically(path, Bytes("first"), ExistingFile::Keep);
    EXPECT_THROW(WriteFileAtomically(path, Bytes("second"), ExistingFile::Keep), FileExistsError);

    // Taken between the start of the save and its end.
    const auto late = dir / "late.pxk";
    AtomicFile file(late, ExistingFile::Keep);
    file.WriteAt(0, Bytes("mine"));
    WriteFileAtomically(late, Bytes("theirs"));
    EXPECT_THROW(file.Commit(), FileExistsError);
    EXPECT_EQ(ReadFileBytes(late, 10), Bytes("theirs"));
    EXPECT_EQ(ReadFileBytes(path, 10), Bytes("first"));
}

// Runs the action as an ordinary user (nobody) when the tests run as root, in a child process;
// returns the child's exit code.
int AsOrdinaryUser(const std::filesystem::path& dir, const std::function<int()>& action) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 &&
            (::chmod(dir.c_str(), 0777) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            ::_exit(99);
        }
        ::_exit(action());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file of mode 444 used to be replaced by whoever could write its folder.
TEST(FileIo, AWriteProtectedFileIsNotReplaced) {
    test::TempDir dir;
    const auto path = dir / "card.jpg";
    WriteFileAtomically(path, Bytes("kept"));
    ::chmod(path.c_str(), 0444);
    const int code = AsOrdinaryUser(dir.Path(), [&] {
        const std::string error = test::ErrorOf([&] { WriteFileAtomically(path, Bytes("new")); });
        return error.find(path.string()) != std::string::npos ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(ReadFileBytes(path, 10), Bytes("kept"));
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

// A link that someone else planted in a shared folder such as /tmp used to redirect a save onto
// the file of their choosing.
TEST(FileIo, AStrangersLinkInASharedFolderIsNotFollowed) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "making a link of another user needs root";
    }
    test::TempDir dir;
    const auto shared = dir / "shared";
    std::filesystem::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    WriteFileAtomically(dir / "victim", Bytes("precious"));
    std::filesystem::create_symlink(dir / "victim", shared / "planted.jpg");
    ASSERT_EQ(::lchown((shared / "planted.jpg").c_str(), 65534, 65534), 0);
    std::filesystem::create_symlink(dir / "mine", shared / "own.jpg");

    const std::string error =
        test::ErrorOf([&] { WriteFileAtomically(shared / "planted.jpg", Bytes("evil")); });
    EXPECT_NE(error.find("planted.jpg"), std::string::npos) << error;
    EXPECT_EQ(ReadFileBytes(dir / "victim", 10), Bytes("precious"));
    WriteFileAtomically(shared / "own.jpg", Bytes("mine"));
    EXPECT_EQ(ReadFileBytes(dir / "mine", 10), Bytes("mine"));
}

}  // namespace
}  // namespace kw
