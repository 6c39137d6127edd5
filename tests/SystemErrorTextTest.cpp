/*
 * Checks that SystemErrorText turns errno codes met in file work into Russian text. The first test
 * feeds each code directly and inspects the text. The second makes real reads and writes fail
 * inside a temporary folder, then compares the reason at the end of the thrown Error's message.
 */
#include "base/SystemErrorText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/FileIo.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

// Only ASCII letters are tested for. Every byte of a UTF-8 Cyrillic letter is above 0x7F, so
// Russian text passes and any leftover Latin wording fails.
bool HasLatinLetter(const std::string& text) {
    for (const char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            return true;
        }
    }
    return false;
}

TEST(SystemErrorText, TheErrorsOfFileWorkAreRussian) {
    // Each code must map to non-empty text that contains no Latin letter, so no code may fall back
    // to an untranslated message.
    const int errors[] = {ENOENT,  EACCES,       EPERM,  EROFS, ENOSPC, EDQUOT,   EISDIR,
                          ENOTDIR, ENAMETOOLONG, EEXIST, EIO,   EFBIG,  ELOOP,    ETXTBSY,
                          EBUSY,   EBADF,        EPIPE,  EXDEV, EMFILE, ENOTEMPTY};
    for (const int err : errors) {
        const std::string text = SystemErrorText(err);
        EXPECT_FALSE(text.empty()) << err;
        EXPECT_FALSE(HasLatinLetter(text)) << err << ": " << text;
    }
}

// The reason the user reads after the file's name comes from real failed calls.
TEST(SystemErrorText, FailedFileCallsGiveTheirReasonInRussian) {
    test::TempDir dir;
    const std::vector<uint8_t> bytes{1, 2};
    // A real file is needed so that the "under a file" case can ask for a path below it; that
    // lookup fails because a path component is not a folder.
    WriteFileAtomically(dir / "file", bytes);
    const struct {
        const char* name;
        std::function<void()> call;
        const char* reason;
    } cases[] = {
        {"missing", [&] { ReadFileBytes(dir / "none", 10); }, "файл или папка не существует"},
        {"under a file", [&] { ReadFileBytes(dir / "file" / "x", 10); },
         "часть пути не является папкой"},
        {"long name", [&] { ReadFileBytes(dir / std::string(300, 'a'), 10); },
         "слишком длинное имя файла"},
        {"write into a missing folder", [&] { WriteFileAtomically(dir / "none" / "x", bytes); },
         "файл или папка не существует"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            // Reached only when the call returned normally, which counts as a failure of this
            // case.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Error& e) {
            const std::string message = e.what();
            // The reason is whatever follows the last quote, colon and space, that is, the text
            // after the quoted file name.
            EXPECT_EQ(message.substr(message.rfind("\": ") + 3), c.reason) << c.name;
        }
    }
}

}  // namespace
}  // namespace kw
