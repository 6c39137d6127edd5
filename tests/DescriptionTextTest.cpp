/*
 * Checks DescriptionFromTextFile, which accepts a description file's bytes as Windows-1251 text
 * and gives every line a CRLF ending, and WithCrLf, which does the line-end part on its own. Zero
 * bytes, control characters, the unassigned byte 98h, UTF-8 text and results longer than
 * GalleryDescription::kMaxLength are all refused with Error.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/Cp1251.h"
#include "base/Error.h"
#include "gallery/DescriptionText.h"
#include "gallery/GalleryRecords.h"

namespace kw {
namespace {

std::string Read(const std::string& bytes) {
    // Passes the string's bytes as a span of uint8_t without copying them.
    return DescriptionFromTextFile({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

TEST(DescriptionText, ReadsWindows1251TextWithAnyLineEnds) {
    const std::string russian = cp1251::FromUtf8("Строка\tодна");
    // A lone LF and a lone CR both become CRLF, an existing CRLF is kept and a tab passes through.
    EXPECT_EQ(Read(russian + "\n" + russian + "\r\n" + cp1251::FromUtf8("б\rв")),
              russian + "\r\n" + russian + "\r\n" + cp1251::FromUtf8("б\r\nв"));
    EXPECT_EQ(Read(""), "");
    // A trailing CR also gets its LF, so the result ends in CRLF.
    EXPECT_EQ(WithCrLf("a\nb\r\n\r\nc\r"), "a\r\nb\r\n\r\nc\r\n");
}

TEST(DescriptionText, RefusesWhatIsNotTextInTheCodePage) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"zero byte", std::string("ab\0c", 4)},
        {"control character", "ab\x01"},
        {"unassigned 98h", "ab\x98"},
        {"UTF-8 Russian", "Привет"},
        {"too long", std::string(GalleryDescription::kMaxLength - 1, 'a') + "\n\n"},
    };
    // The length limit applies after conversion: kMaxLength-1 letters plus two LFs grows to
    // kMaxLength+3 bytes once each LF becomes CRLF, while exactly kMaxLength letters pass.
    for (const auto& c : cases) {
        EXPECT_THROW(Read(c.bytes), Error) << c.name;
    }
    EXPECT_NO_THROW(Read(std::string(GalleryDescription::kMaxLength, 'a')));
}

}  // namespace
}  // namespace kw
