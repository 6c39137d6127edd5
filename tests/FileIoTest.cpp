#include "base/FileIo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "base/Error.h"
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

TEST(FileIo, ReadingRefusesMissingAndOversizedFiles) {
    test::TempDir dir;
    EXPECT_THROW(ReadFileBytes(dir / "missing", 10), Error);
    std::ofstream(dir / "big") << "0123456789A";
    EXPECT_THROW(ReadFileBytes(dir / "big", 10), Error);
    EXPECT_EQ(ReadFileBytes(dir / "big", 11).size(), 11u);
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

}  // namespace
}  // namespace kw
