#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "base/Cp1251.h"
#include "base/FileIo.h"
#include "tests/LoopbackHttpServer.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

struct CliResult {
    int status = -1;
    std::string out;  // standard output only
};

CliResult CatalogueCli(const std::string& args) {
    const std::string command = std::string(KARDWERK_CLI) + " catalogue " + args + " 2>/dev/null";
    CliResult run;
    FILE* pipe = ::popen(command.c_str(), "r");
    char buffer[512];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        run.out.append(buffer, n);
    }
    const int raw = ::pclose(pipe);
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return run;
}

class CliCatalogue : public ::testing::Test {
protected:
    void Write(const std::string& utf8) {
        const std::string bytes = cp1251::FromUtf8(utf8);
        WriteFileAtomically(
            dir / "ID.txt",
            std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
    std::string FileUtf8() const {
        const std::vector<uint8_t> bytes = ReadFileBytes(dir / "ID.txt", 1 << 20);
        return cp1251::ToUtf8(std::string(bytes.begin(), bytes.end()));
    }
    std::string File() const { return "'" + (dir / "ID.txt").string() + "'"; }

    test::TempDir dir;
};

TEST_F(CliCatalogue, LookupPrintsTheHintText) {
    Write("57=Шахматы\r\n1=" + std::string(60, 'x') + "\r\n");
    EXPECT_EQ(CatalogueCli("lookup " + File() + " 57").out, "Шахматы  \n");
    EXPECT_EQ(CatalogueCli("lookup " + File() + " 58").out, "Неизвестная игра  \n");
    EXPECT_EQ(CatalogueCli("lookup " + File() + " 1 --wrap").out,
              std::string(48, 'x') + "\n" + std::string(12, 'x') + "\n");
    EXPECT_EQ(CatalogueCli("lookup " + (dir / "none.txt").string() + " 1").status, 1);
}

TEST_F(CliCatalogue, FilterPrintsCaptionAndRows) {
    Write("10=Шашки\r\n9=Doom\r\n157=шахматы\r\n");
    const CliResult run = CatalogueCli("filter " + File() + " =ш");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Список игр (2/3)\nNA=Неизвестная игра\n10=Шашки\n157=шахматы\n");
    EXPECT_EQ(CatalogueCli("filter " + File() + " ''").out,
              "Список игр (3/3)\nNA=Неизвестная игра\n9=Doom\n10=Шашки\n157=шахматы\n");
    EXPECT_EQ(CatalogueCli("filter " + File() + " '€'").status, 0);
    EXPECT_EQ(CatalogueCli("filter " + File() + " '漢'").status, 1);
}

TEST_F(CliCatalogue, SearchMergesWhatItFoundIntoTheFile) {
    test::LoopbackHttpServer server;
    server.Serve("/games/8", {200, cp1251::FromUtf8("<title>К // Восемь // И</title>")});
    server.Serve("/games/12", {200, "<TITLE>K // Twelve // I</TITLE>"});
    Write("7=Семь\r\n9=Девять\r\n");
    const CliResult run =
        CatalogueCli("search " + File() + " --url " + server.Url("/games/") + " --interval-ms 1");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "8=Восемь\n12=Twelve\n");
    EXPECT_EQ(FileUtf8(), "7=Семь\r\n8=Восемь\r\n9=Девять\r\n12=Twelve\r\n");
    EXPECT_EQ(server.Requests().size(), 9u);  // 8, 10, 11, 12, then 13 to 17

    // No connection: the file stays as it was.
    EXPECT_EQ(CatalogueCli("search " + File() + " --url " +
                           test::LoopbackHttpServer::RefusedUrl("/games/") + " --interval-ms 1")
                  .status,
              1);
    EXPECT_EQ(CatalogueCli("search " + File() + " --url file:///etc/").status, 1);
    EXPECT_EQ(FileUtf8(), "7=Семь\r\n8=Восемь\r\n9=Девять\r\n12=Twelve\r\n");
}

TEST_F(CliCatalogue, SearchStartsANewFileFromIdOne) {
    test::LoopbackHttpServer server;
    server.Serve("/games/1", {200, "<title>a // One // b</title>"});
    EXPECT_EQ(CatalogueCli("search " + File() + " --url " + server.Url("/games/") +
                           " --interval-ms 0 --miss-factor 2")
                  .status,
              0);
    EXPECT_EQ(FileUtf8(), "1=One\r\n");
    EXPECT_EQ(server.Requests().size(), 11u);
}

}  // namespace
}  // namespace kw
