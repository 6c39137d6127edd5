// A command counts as done only once its output reached its destination.

#include <gtest/gtest.h>
#include <sys/stat.h>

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
    const std::pair<std::string, int> cases[] = {
        {search + " > /dev/full", ENOSPC},
        {"gallery info " + In("g.pxk") + " > /dev/full", ENOSPC},
        {"gallery info " + In("g.pxk") + " --json >&-", EBADF},
        {"gallery add " + In("g.pxk") + " " + In("photo.bmp") + " >&-", EBADF},
    };
    for (const auto& [command, error] : cases) {
        EXPECT_EQ(RunCli(command + " 2> " + In("err.txt")).status, 1) << command;
        const std::vector<uint8_t> bytes = ReadFileBytes(dir / "err.txt", 1 << 20);
        const std::string said(bytes.begin(), bytes.end());
        const std::string lastLine = said.substr(said.rfind('\n', said.size() - 2) + 1);
        EXPECT_EQ(lastLine, "kardwerk-cli: стандартный вывод не записан: " +
                                std::string(std::strerror(error)) + "\n")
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

}  // namespace
}  // namespace kw
