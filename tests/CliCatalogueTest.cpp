/*
 * Runs the built kardwerk-cli catalogue commands against a temporary ID.txt and a loopback HTTP
 * server, and checks their output, exit status and the file left behind. Short commands go through
 * popen in CatalogueCli. A search that must be signalled while it runs goes through RunningSearch,
 * which spawns the tool with its output sent to files. StartStalledSearch waits until the tool has
 * asked the server for a page that never comes, so a signal lands mid-search. ID.txt is kept in
 * CP1251 on disk, and Write and FileUtf8 convert to and from UTF-8 so expectations can be written
 * in UTF-8.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/Cp1251.h"
#include "base/FileIo.h"
#include "tests/LoopbackHttpServer.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

// Holds the tool's exit code, or -1 when it did not exit normally, and what it wrote to standard
// output.
struct CliResult {
    int status = -1;
    std::string out;  // standard output only
};

CliResult CatalogueCli(const std::string& args) {
    // The shell discards standard error, so only standard output reaches the pipe.
    const std::string command = std::string(KARDWERK_CLI) + " catalogue " + args + " 2>/dev/null";
    CliResult run;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[512];
    // Reads raw blocks until end of file, so output with any bytes is kept whole.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        run.out.append(buffer, n);
    }
    const int raw = ::pclose(pipe);
    // A run ended by a signal gives -1 rather than a code.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

// A search by the tool running beside the test, its output and errors going to files.
class RunningSearch {
public:
    // Spawns the tool at once with standard output and error sent to out and err, each created or
    // truncated. If the spawn fails, the pid stays -1 and Signal and Wait do nothing.
    RunningSearch(const std::vector<std::string>& args, const std::filesystem::path& out,
                  const std::filesystem::path& err) {
        std::vector<std::string> words = {KARDWERK_CLI, "catalogue", "search"};
        words.insert(words.end(), args.begin(), args.end());
        // posix_spawn needs mutable char pointers ending in a null. They point into words, which
        // lives until after the spawn call.
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        if (posix_spawn(&pid_, KARDWERK_CLI, &actions, nullptr, argv.data(), environ) != 0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
    }
    // Kills and reaps a tool that is still running, so no process outlives a failing test.
    ~RunningSearch() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    RunningSearch(const RunningSearch&) = delete;
    RunningSearch& operator=(const RunningSearch&) = delete;

    // Never with a pid of -1 or 0, which would signal far more than the tool.
    void Signal(int signal) const {
        if (pid_ > 0) {
            ::kill(pid_, signal);
        }
    }
    // The exit status, or minus the signal that ended it.
    int Wait() {
        if (pid_ <= 0) {
            return -1000;
        }
        int raw = 0;
        // Retries when a signal interrupts the wait. pid_ is cleared afterwards, so a second Wait
        // or the destructor does not wait again.
        while (::waitpid(pid_, &raw, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
        // For example, a tool killed by SIGKILL gives -9. -1000 stands for no process or a status
        // that is neither an exit nor a signal.
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? -WTERMSIG(raw) : -1000;
    }

private:
    pid_t pid_ = -1;
};

// Polls until done() holds, for up to ten seconds.
bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Checks every 10 ms and returns false once the deadline has passed with done() still false.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Counts the recorded requests whose path equals path exactly, over everything the server has seen
// so far.
size_t RequestsOf(const test::LoopbackHttpServer& server, const std::string& path) {
    const std::vector<std::string> requests = server.Requests();
    return static_cast<size_t>(std::count(requests.begin(), requests.end(), path));
}

class CliCatalogue : public ::testing::Test {
protected:
    // The text is converted to CP1251 before writing, since that is the encoding of the file on
    // disk.
    void Write(const std::string& utf8) {
        const std::string bytes = cp1251::FromUtf8(utf8);
        WriteFileAtomically(
            dir / "ID.txt",
            std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
    std::string FileUtf8() const {
        // Reads at most 1 MiB and converts it back to UTF-8 for comparison.
        const std::vector<uint8_t> bytes = ReadFileBytes(dir / "ID.txt", 1 << 20);
        return cp1251::ToUtf8(std::string(bytes.begin(), bytes.end()));
    }
    // Single quotes keep a path with spaces as one shell word.
    std::string File() const { return "'" + (dir / "ID.txt").string() + "'"; }
    std::string Text(const std::string& name) const {
        const std::vector<uint8_t> bytes = ReadFileBytes(dir / name, 1 << 20);
        return std::string(bytes.begin(), bytes.end());
    }
    // A search of ID.txt on the server's /games/ that has asked for a page which never comes.
    std::unique_ptr<RunningSearch> StartStalledSearch(const test::LoopbackHttpServer& server,
                                                      const std::string& stalled,
                                                      std::vector<std::string> more = {}) {
        // Counting first lets the wait see a new request even when an earlier run on the same
        // server already asked for the stalled page.
        const size_t before = RequestsOf(server, stalled);
        // The file, the address and a 1 ms interval go first, and any extra options follow them.
        more.insert(more.begin(), {(dir / "ID.txt").string(), "--url", server.Url("/games/"),
                                   "--interval-ms", "1"});
        auto run = std::make_unique<RunningSearch>(more, dir / "out.txt", dir / "err.txt");
        // Without this wait, a signal could reach the tool before the search is blocked on the
        // stalled page.
        EXPECT_TRUE(WaitUntil([&] { return RequestsOf(server, stalled) > before; }));
        return run;
    }

    test::TempDir dir;
};

TEST_F(CliCatalogue, LookupPrintsTheHintText) {
    Write("57=Шахматы\r\n1=" + std::string(60, 'x') + "\r\n");
    // The hint text ends with two spaces before the line break.
    EXPECT_EQ(CatalogueCli("lookup " + File() + " 57").out, "Шахматы  \n");
    // An id that is not in the file gives the text for an unknown game.
    EXPECT_EQ(CatalogueCli("lookup " + File() + " 58").out, "Неизвестная игра  \n");
    // With --wrap, the 60-character text breaks into lines of at most 48 characters: 48, then 12.
    EXPECT_EQ(CatalogueCli("lookup " + File() + " 1 --wrap").out,
              std::string(48, 'x') + "\n" + std::string(12, 'x') + "\n");
    // A missing file makes lookup exit with 1.
    EXPECT_EQ(CatalogueCli("lookup " + (dir / "none.txt").string() + " 1").status, 1);
}

TEST_F(CliCatalogue, FilterPrintsCaptionAndRows) {
    Write("10=Шашки\r\n9=Doom\r\n157=шахматы\r\n");
    const CliResult run = CatalogueCli("filter " + File() + " =ш");
    EXPECT_EQ(run.status, 0);
    // The filter matches regardless of case, so both games beginning with that letter count,
    // giving 2 of 3. The NA line comes first, and rows follow in numeric id order.
    EXPECT_EQ(run.out, "Список игр (2/3)\nNA=Неизвестная игра\n10=Шашки\n157=шахматы\n");
    // An empty filter keeps all three, with 9 before 10 before 157 as numbers rather than as text.
    EXPECT_EQ(CatalogueCli("filter " + File() + " ''").out,
              "Список игр (3/3)\nNA=Неизвестная игра\n9=Doom\n10=Шашки\n157=шахматы\n");
    // The euro sign exists in CP1251 and filters fine. A character CP1251 cannot hold makes the
    // command fail with 1.
    EXPECT_EQ(CatalogueCli("filter " + File() + " '€'").status, 0);
    EXPECT_EQ(CatalogueCli("filter " + File() + " '漢'").status, 1);
}

TEST_F(CliCatalogue, SearchMergesWhatItFoundIntoTheFile) {
    test::LoopbackHttpServer server;
    // The tool keeps the part of the title between the two " // " separators.
    server.Serve("/games/8", {200, cp1251::FromUtf8("<title>К // Восемь // И</title>")});
    // An upper-case TITLE tag is read as well.
    server.Serve("/games/12", {200, "<TITLE>K // Twelve // I</TITLE>"});
    Write("7=Семь\r\n9=Девять\r\n");
    const CliResult run =
        CatalogueCli("search " + File() + " --url " + server.Url("/games/") + " --interval-ms 1");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "8=Восемь\n12=Twelve\n");
    // Found entries are merged among the existing ones in id order, as CRLF lines.
    EXPECT_EQ(FileUtf8(), "7=Семь\r\n8=Восемь\r\n9=Девять\r\n12=Twelve\r\n");
    EXPECT_EQ(server.Requests().size(), 9u);  // 8, 10, 11, 12, then 13 to 17

    // No connection: the file stays as it was.
    EXPECT_EQ(CatalogueCli("search " + File() + " --url " +
                           test::LoopbackHttpServer::RefusedUrl("/games/") + " --interval-ms 1")
                  .status,
              1);
    // An address that is not http or https also fails, and the file stays as it was.
    EXPECT_EQ(CatalogueCli("search " + File() + " --url file:///etc/").status, 1);
    EXPECT_EQ(FileUtf8(), "7=Семь\r\n8=Восемь\r\n9=Девять\r\n12=Twelve\r\n");
}

TEST_F(CliCatalogue, SearchStoppedBySignalKeepsWhatItFound) {
    test::LoopbackHttpServer server;
    server.Serve("/games/8", {200, cp1251::FromUtf8("<title>К // Восемь // И</title>")});
    server.Serve("/games/9", {200, "", "", true});  // never answers
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        // Each signal starts again from a file holding only 7.
        Write("7=Семь\r\n");
        const std::unique_ptr<RunningSearch> run = StartStalledSearch(server, "/games/9");
        run->Signal(signal);
        // Each of these signals ends the search with exit code 0, after it has saved what it found
        // so far.
        EXPECT_EQ(run->Wait(), 0);
        EXPECT_EQ(FileUtf8(), "7=Семь\r\n8=Восемь\r\n");
        EXPECT_EQ(Text("out.txt"), "8=Восемь\n");
    }
}

TEST_F(CliCatalogue, SearchSavesAsItGoesSoAKillLosesLittle) {
    test::LoopbackHttpServer server;
    server.Serve("/games/8", {200, "<title>K // Eight // I</title>"});
    server.Serve("/games/9", {200, "", "", true});
    Write("7=Seven\r\n");
    // With a save interval of 0, the find of 8 is in the file before SIGKILL, which gives the tool
    // no chance to save.
    const std::unique_ptr<RunningSearch> run =
        StartStalledSearch(server, "/games/9", {"--save-interval-ms", "0"});
    run->Signal(SIGKILL);
    EXPECT_EQ(run->Wait(), -SIGKILL);
    EXPECT_EQ(FileUtf8(), "7=Seven\r\n8=Eight\r\n");
}

TEST_F(CliCatalogue, SearchMergesIntoTheFileAsOthersLeftIt) {
    test::LoopbackHttpServer first;
    first.Serve("/games/8", {200, "<title>K // Eight // I</title>"});
    first.Serve("/games/9", {200, "", "", true});
    test::LoopbackHttpServer second;
    second.Serve("/games/9", {200, "<title>K // Nine // I</title>"});
    Write("7=Seven\r\n");
    const std::unique_ptr<RunningSearch> running = StartStalledSearch(first, "/games/9");
    // Another search on the same file, and another program, write while the first one runs.
    EXPECT_EQ(
        CatalogueCli("search " + File() + " --url " + second.Url("/games/") + " --interval-ms 1")
            .status,
        0);
    // The second search adds 9 while the first is still blocked on its stalled page.
    EXPECT_EQ(FileUtf8(), "7=Seven\r\n9=Nine\r\n");
    // Appended as raw bytes, the way an outside program would write.
    std::ofstream(dir / "ID.txt", std::ios::app | std::ios::binary) << "30=Thirty\r\n";
    running->Signal(SIGTERM);
    EXPECT_EQ(running->Wait(), 0);
    // On SIGTERM the first search merges its 8 into the file as it now stands, keeping the 9 and
    // 30 that others added.
    EXPECT_EQ(FileUtf8(), "7=Seven\r\n8=Eight\r\n9=Nine\r\n30=Thirty\r\n");
}

TEST_F(CliCatalogue, SearchRefusesAddressesOtherThanWebOnes) {
    for (const std::string url : {"ftp://127.0.0.1/games/", "file:///etc/"}) {
        SCOPED_TRACE(url);
        RunningSearch run({(dir / "ID.txt").string(), "--url", url}, dir / "out.txt",
                          dir / "err.txt");
        // Exits with 1 and a message on standard error, and the refusal comes before ID.txt is
        // ever created.
        EXPECT_EQ(run.Wait(), 1);
        EXPECT_NE(Text("err.txt").find("разрешены только адреса http и https"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists(dir / "ID.txt"));
    }
}

TEST_F(CliCatalogue, SearchStartsANewFileFromIdOne) {
    test::LoopbackHttpServer server;
    server.Serve("/games/1", {200, "<title>a // One // b</title>"});
    // Uses no interval between requests and a miss factor of 2.
    EXPECT_EQ(CatalogueCli("search " + File() + " --url " + server.Url("/games/") +
                           " --interval-ms 0 --miss-factor 2")
                  .status,
              0);
    EXPECT_EQ(FileUtf8(), "1=One\r\n");
    // The hit at 1 plus ten more requests, made before the search stops.
    EXPECT_EQ(server.Requests().size(), 11u);
}

}  // namespace
}  // namespace kw
