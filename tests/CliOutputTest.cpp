// A command counts as done only once its output reached its destination.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/Cp1251.h"
#include "base/FileIo.h"
#include "codecs/BmpCodec.h"
#include "gallery/Gallery.h"
#include "tests/CliRunner.h"
#include "tests/JpegTestSupport.h"
#include "tests/LoopbackHttpServer.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

using test::RunCli;

class CliOutput : public ::testing::Test {
protected:
    void SetUp() override {
        WriteBmpFile(dir / "photo.bmp", test::MakeCardPicture(300, 200, 3));
        WriteBmpFile(dir / "a.bmp", test::MakeCardPicture(126, 168, 4));
        const std::string ids = cp1251::FromUtf8("1=Star Pilots\r\n2=Sea Wolves\r\n");
        WriteFileAtomically(dir / "ID.txt", std::vector<uint8_t>(ids.begin(), ids.end()));
        ::setenv("KARDWERK_SETTINGS", (dir / "Kardwerk.ini").c_str(), 1);
        ASSERT_EQ(RunCli("gallery new " + In("g.pxk") + " --set SET").status, 0);
        ASSERT_EQ(RunCli("gallery import " + In("g.pxk") + " " + In("a.bmp")).status, 0);
    }
    void TearDown() override { ::unsetenv("KARDWERK_SETTINGS"); }

    std::string In(const std::string& name) const { return test::Quoted((dir / name).string()); }

    test::TempDir dir;
};

// These commands used to exit 0 with their whole output lost.
TEST_F(CliOutput, AFullStandardOutputFailsTheCommand) {
    const std::string commands[] = {
        "gallery info " + In("g.pxk") + " --json",
        "gallery info " + In("g.pxk"),
        "gallery export " + In("g.pxk") + " " + In("") + " --dry-run",
        "compose " + In("photo.bmp") + " -o " + In("card.jpg"),
        "catalogue filter " + In("ID.txt") + " Star",
        "catalogue lookup " + In("ID.txt") + " 2",
        "gallery add " + In("g.pxk") + " " + In("photo.bmp"),
        "compose --help",
    };
    for (const std::string& command : commands) {
        EXPECT_EQ(RunCli(command + " > /dev/null").status, 0) << command;
        EXPECT_EQ(RunCli(command + " > /dev/full").status, 1) << command;
    }
}

// The message gives the error of the write that failed. The search prints what it found and
// flushes before it starts the new catalogue, and the message used to name the "No such file"
// that work left in errno.
TEST_F(CliOutput, AFailedStandardOutputNamesItsOwnError) {
    test::LoopbackHttpServer server;
    server.Serve("/games/1", {200, "<title>a // One // b</title>"});
    const std::string search = "catalogue search " + In("new.txt") + " --url " +
                               server.Url("/games/") + " --interval-ms 0 --miss-factor 2";
    const std::pair<std::string, std::string> cases[] = {
        {search + " > /dev/full", "на диске не осталось места"},
        {"gallery info " + In("g.pxk") + " > /dev/full", "на диске не осталось места"},
        {"gallery info " + In("g.pxk") + " --json >&-", "неверный дескриптор файла"},
        {"gallery add " + In("g.pxk") + " " + In("photo.bmp") + " >&-",
         "неверный дескриптор файла"},
    };
    for (const auto& [command, reason] : cases) {
        EXPECT_EQ(RunCli(command + " 2> " + In("err.txt")).status, 1) << command;
        const std::vector<uint8_t> bytes = ReadFileBytes(dir / "err.txt", 1 << 20);
        const std::string said(bytes.begin(), bytes.end());
        const std::string lastLine = said.substr(said.rfind('\n', said.size() - 2) + 1);
        EXPECT_EQ(lastLine, "kardwerk-cli: стандартный вывод не записан: " + reason + "\n")
            << command;
    }
}

// The card name and the place used to be printed before the write that then failed. Files may
// not grow here (ulimit -f 0, the signal ignored), so every write fails as on a full disk.
TEST_F(CliOutput, NothingIsReportedForAWriteThatFailed) {
    const std::vector<uint8_t> gallery = ReadFileBytes(dir / "g.pxk", 1 << 24);
    const std::string commands[] = {
        "compose " + In("photo.bmp") + " -o " + In("card.jpg"),
        "compose " + In("photo.bmp") + " -o " + In("card.bmp"),
        "gallery add " + In("g.pxk") + " " + In("photo.bmp"),
        "gallery import " + In("g.pxk") + " " + In("a.bmp"),
    };
    for (const std::string& command : commands) {
        const test::CliRun run = test::RunShell("trap '' XFSZ; ulimit -f 0; " +
                                                std::string(KARDWERK_CLI) + " " + command);
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_EQ(run.out, "") << command;
    }
    EXPECT_EQ(ReadFileBytes(dir / "g.pxk", 1 << 24), gallery);
    EXPECT_FALSE(std::filesystem::exists(dir / "card.jpg"));
}

TEST_F(CliOutput, AnImportThatAddsNothingFails) {
    WriteBmpFile(dir / "big.bmp", test::MakeCardPicture(127, 168, 1));
    const std::vector<uint8_t> before = ReadFileBytes(dir / "g.pxk", 1 << 24);
    const auto run =
        RunCli("gallery import " + In("g.pxk") + " " + In("big.bmp") + " " + In("missing.bmp"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(ReadFileBytes(dir / "g.pxk", 1 << 24), before);
}

// Ten adds at once used to all exit 0 while the file kept two cards.
TEST_F(CliOutput, AddsRunningAtOnceAreAllKept) {
    constexpr int kAdds = 10;
    std::vector<std::thread> threads;
    std::vector<int> status(kAdds, -1);
    for (int i = 0; i < kAdds; ++i) {
        threads.emplace_back([&, i] {
            status[static_cast<size_t>(i)] =
                RunCli("gallery add " + In("g.pxk") + " " + In("photo.bmp") + " --game-number " +
                       std::to_string(100 + i))
                    .status;
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    Gallery gallery;
    ASSERT_TRUE(gallery.LoadFromFile(dir / "g.pxk"));
    int succeeded = 0;
    for (int i = 0; i < kAdds; ++i) {
        succeeded += status[static_cast<size_t>(i)] == 0 ? 1 : 0;
    }
    EXPECT_EQ(succeeded, kAdds);
    EXPECT_EQ(gallery.CountCards().Total, 1 + succeeded);
}

// As root, "-o /dev/null" used to turn the null device into a plain file; a pipe named through
// /dev/stdout became a file called "pipe:[N]". Standard output, FIFOs and descriptors' names
// are written in place; the card's report then goes to standard error.
TEST_F(CliOutput, StandardOutputAndDescriptorNamesAreWrittenInPlace) {
    ASSERT_EQ(
        RunCli("resize " + In("photo.bmp") + " -o " + In("small.bmp") + " --width 50 --height 40")
            .status,
        0);
    ASSERT_EQ(RunCli("compose " + In("photo.bmp") + " -o " + In("card.jpg")).status, 0);
    const auto small = ReadFileBytes(dir / "small.bmp", 1 << 24);
    const auto card = ReadFileBytes(dir / "card.jpg", 1 << 24);
    const struct {
        std::string command;
        const std::vector<uint8_t>* expected;
    } cases[] = {
        {"resize " + In("photo.bmp") + " --width 50 --height 40 -o - | cat > " + In("out"), &small},
        {"resize " + In("photo.bmp") + " --width 50 --height 40 -o /dev/stdout | cat > " +
             In("out"),
         &small},
        {"resize " + In("photo.bmp") + " --width 50 --height 40 -o /dev/stdout > " + In("out"),
         &small},
        {"compose " + In("photo.bmp") + " -o - > " + In("out"), &card},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(dir / "out");
        EXPECT_EQ(RunCli(c.command).status, 0) << c.command;
        EXPECT_EQ(ReadFileBytes(dir / "out", 1 << 24), *c.expected) << c.command;
    }
    // What the shell appended to before stays.
    test::RunShell("echo first > " + In("out"));
    ASSERT_EQ(RunCli("resize " + In("photo.bmp") + " --width 50 --height 40 -o /dev/stdout >> " +
                     In("out"))
                  .status,
              0);
    auto appended = ReadFileBytes(dir / "out", 1 << 24);
    ASSERT_GT(appended.size(), 6u);
    EXPECT_EQ(std::string(appended.begin(), appended.begin() + 6), "first\n");
    EXPECT_EQ(std::vector<uint8_t>(appended.begin() + 6, appended.end()), small);

    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    // The reader gives up in time should the FIFO be replaced under it.
    EXPECT_EQ(RunCli("resize " + In("photo.bmp") + " --width 50 --height 40 -o " + In("fifo") +
                     " & timeout 20 cat " + In("fifo") + " > " + In("out") + "; wait $!")
                  .status,
              0);
    EXPECT_EQ(ReadFileBytes(dir / "out", 1 << 24), small);
    EXPECT_EQ(std::filesystem::status(dir / "fifo").type(), std::filesystem::file_type::fifo);
}

// The prefix that runs a command as an ordinary user when the tests run as root; the folder is
// opened to that user.
std::string AsOrdinaryUser(const std::filesystem::path& dir) {
    if (::geteuid() != 0) {
        return "";
    }
    ::chmod(dir.c_str(), 0777);
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        ::chmod(entry.path().c_str(), 0666);
    }
    return "setpriv --reuid=65534 --regid=65534 --clear-groups ";
}

// A file of mode 444 used to be replaced and the command exited 0.
TEST_F(CliOutput, WriteProtectedFilesAreLeftAsTheyWere) {
    const std::string user = AsOrdinaryUser(dir.Path());
    WriteFileAtomically(dir / "card.jpg", std::vector<uint8_t>{'o', 'l', 'd'});
    ::chmod((dir / "card.jpg").c_str(), 0444);
    ::chmod((dir / "g.pxk").c_str(), 0444);
    const auto before = test::TreeOf(dir.Path());
    const std::string commands[] = {
        "compose " + In("photo.bmp") + " -o " + In("card.jpg"),
        "gallery add " + In("g.pxk") + " " + In("photo.bmp"),
    };
    for (const std::string& command : commands) {
        const auto run = test::RunShell(user + KARDWERK_CLI + " " + command + " 2>&1");
        EXPECT_EQ(run.status, 1) << command;
        EXPECT_NE(run.out.find(dir.Path().string()), std::string::npos) << run.out;
    }
    EXPECT_EQ(test::TreeOf(dir.Path()), before);
}

// Five "gallery new" of one name at once used to give up to four successes.
TEST_F(CliOutput, OfSeveralNewGalleriesOfOneNameOnlyOneIsMade) {
    constexpr int kRuns = 5;
    for (int round = 0; round < 3; ++round) {
        std::filesystem::remove(dir / "new.pxk");
        std::vector<std::thread> threads;
        std::vector<int> status(kRuns, -1);
        for (int i = 0; i < kRuns; ++i) {
            threads.emplace_back([&, i] {
                status[static_cast<size_t>(i)] =
                    RunCli("gallery new " + In("new.pxk") + " --set S" + std::to_string(i)).status;
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        EXPECT_EQ(std::count(status.begin(), status.end(), 0), 1);
        EXPECT_EQ(std::count(status.begin(), status.end(), 1), kRuns - 1);
    }
}

}  // namespace
}  // namespace kw
