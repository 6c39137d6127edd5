/*
 * Tests the CRC list updater for SFV and TXT lists. It checks line formatting, the key a line is
 * matched on, case-insensitive lookup, merging added lines with the removal of free places, SFV
 * ordering, and the update of a real file. The pure functions run on string vectors, and
 * UpdateCrcList runs on files in a TempDir, read back byte for byte.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Error.h"
#include "base/FileIo.h"
#include "gallery/UpdateCrcList.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

using Lines = std::vector<std::string>;

std::string ReadText(const std::filesystem::path& path) {
    // 1 << 20 is 1048576.
    const auto bytes = ReadFileBytes(path, 1 << 20);
    return std::string(bytes.begin(), bytes.end());
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    // Views the string's bytes as uint8_t without copying them.
    WriteFileAtomically(path,
                        std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

TEST(UpdateCrcList, LineFormsKeysAndLookUp) {
    // SFV uses name, space and 8 upper-case hex digits; TXT uses name, '=' and the same digits,
    // zero-padded, so 0xABC becomes 00000ABC.
    EXPECT_EQ(FormatCrcLine({"SET_07_1_4711.jpg", 0x1A2B3C4D}, CrcListKind::Sfv),
              "SET_07_1_4711.jpg 1A2B3C4D");
    EXPECT_EQ(FormatCrcLine({"SET_07_1_4711.jpg", 0xabc}, CrcListKind::Txt),
              "SET_07_1_4711.jpg=00000ABC");
    // With two underscores, the key is the text before the second one, so SET_07_1_4711.jpg gives
    // SET_07. Otherwise it is the whole name plus the separator, as for "my_card.jpg=", which has
    // only one underscore.
    EXPECT_EQ(LineKey("SET_07_1_4711.jpg 1A2B3C4D", CrcListKind::Sfv), "SET_07");
    EXPECT_EQ(LineKey("card.jpg 1A2B3C4D", CrcListKind::Sfv), "card.jpg ");
    EXPECT_EQ(LineKey("my_card.jpg=1A2B3C4D", CrcListKind::Txt), "my_card.jpg=");

    const Lines lines = {"; header", "set_02_0_NA.jpg 00000000", "SET_07_1_4711.jpg 1A2B3C4D"};
    EXPECT_EQ(FindKeyLine(lines, "SET_02"), 1);  // case is ignored
    EXPECT_EQ(FindKeyLine(lines, "SET_07"), 2);
    EXPECT_EQ(FindKeyLine(lines, "SET_0"), 1);
    EXPECT_EQ(FindKeyLine(lines, "SET_03"), -1);
    EXPECT_EQ(FindKeyLine(lines, "SET_07_1_4711.jpg 1A2B3C4D and more"), -1);
}

TEST(UpdateCrcList, MergeCases) {
    struct Case {
        const char* name;
        bool exists;
        Lines existing;
        std::vector<CrcLine> added;
        CrcListKind kind;
        const char* freePlaces;
        Lines expected;
    };
    const std::string header(kSfvHeader);
    // Each case gives whether the list exists, its lines, the lines to add, the kind, the free
    // places as comma-enclosed two-digit numbers, and the result. For example, with ",02,03," the
    // existing SET_02 line is dropped, SET_03 is replaced in place, and OTHER_02 stays.
    const Case cases[] = {
        {"new SFV gets the header, sorted after it",
         false,
         {},
         {{"SET_05_0_4711.jpg", 5}, {"SET_01_0_NA.jpg", 1}},
         CrcListKind::Sfv,
         ",02,",
         {header, "SET_01_0_NA.jpg 00000001", "SET_05_0_4711.jpg 00000005"}},
        {"new TXT has no header and keeps the order",
         false,
         {},
         {{"SET_05_0_4711.jpg", 5}, {"SET_01_0_NA.jpg", 1}},
         CrcListKind::Txt,
         "",
         {"SET_05_0_4711.jpg=00000005", "SET_01_0_NA.jpg=00000001"}},
        {"existing SFV without header gets none",
         true,
         {"SET_09_0_A.jpg 00000009"},
         {{"SET_01_0_NA.jpg", 1}},
         CrcListKind::Sfv,
         "",
         {"SET_01_0_NA.jpg 00000001", "SET_09_0_A.jpg 00000009"}},
        {"same key replaces where it stands",
         true,
         {"SET_03_0_X.jpg=00000003", "SET_01_0_OLD.jpg=0000000F", "OTHER_01_0_X.jpg=00000000"},
         {{"SET_01_2_NEW.jpg", 1}},
         CrcListKind::Txt,
         "",
         {"SET_03_0_X.jpg=00000003", "SET_01_2_NEW.jpg=00000001", "OTHER_01_0_X.jpg=00000000"}},
        {"lines of free places go, wherever they stand",
         true,
         {"SET_02_0_A.jpg=00000002", "SET_01_0_A.jpg=00000001", "OTHER_02_0_A.jpg=00000000",
          "SET_03_0_A.jpg=00000003"},
         {{"SET_01_0_A.jpg", 1}, {"SET_03_0_A.jpg", 3}},
         CrcListKind::Txt,
         ",02,03,",
         {"SET_01_0_A.jpg=00000001", "OTHER_02_0_A.jpg=00000000", "SET_03_0_A.jpg=00000003"}},
        {"nothing new: nothing removed",
         true,
         {"SET_02_0_A.jpg 00000002"},
         {},
         CrcListKind::Sfv,
         ",02,",
         {"SET_02_0_A.jpg 00000002"}},
        {"nothing new and no file: header only", false, {}, {}, CrcListKind::Sfv, "", {header}},
        {"a name without two underscores replaces only its own line",
         true,
         {"SET_01_0_A.jpg 00000001", "card.jpg 00000002"},
         {{"card.jpg", 7}, {"new.jpg", 8}},
         CrcListKind::Sfv,
         "",
         {"card.jpg 00000007", "new.jpg 00000008", "SET_01_0_A.jpg 00000001"}},
    };
    for (const Case& c : cases) {
        // A missing file is passed as nullptr rather than as an empty list, because a new SFV gets
        // the header and an existing one without it does not.
        EXPECT_EQ(MergeCrcList(c.exists ? &c.existing : nullptr, c.added, c.kind, c.freePlaces),
                  c.expected)
            << c.name;
    }
}

TEST(UpdateCrcList, SfvOrderIgnoresCaseAndPutsPunctuationFirst) {
    Lines lines = {"set_10_0_A.jpg", "SET2_01_0_A.jpg",       "2004_01_0_A.jpg",
                   "SET_02_0_A.jpg", std::string(kSfvHeader), "Set_01_0_A.jpg"};
    // stable_sort keeps lines that compare equal in their given order.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const std::string& a, const std::string& b) { return CrcListLess(a, b); });
    // The header comes first and case is ignored among set_, Set_ and SET_. "2004" sorts before
    // "Set", and "SET_" sorts before "SET2", so '_' goes before digits, unlike in ASCII.
    EXPECT_EQ(lines, (Lines{std::string(kSfvHeader), "2004_01_0_A.jpg", "Set_01_0_A.jpg",
                            "SET_02_0_A.jpg", "set_10_0_A.jpg", "SET2_01_0_A.jpg"}));
}

TEST(UpdateCrcList, ReadsAnyLineEndAndWritesCrLf) {
    test::TempDir dir;
    // The input mixes LF, CR LF, an empty line, and a last line with no line end.
    WriteText(dir / "SET.txt", "SET_01_0_A.jpg=00000001\nSET_02_0_A.jpg=00000002\r\n\r\nlast=1");
    // SET_02_1_B.jpg has the key SET_02, so it replaces SET_02_0_A.jpg where that line stands.
    UpdateCrcList(dir / "SET.txt", {{"SET_02_1_B.jpg", 0xFFFFFFFF}}, CrcListKind::Txt, "");
    EXPECT_EQ(ReadText(dir / "SET.txt"),
              "SET_01_0_A.jpg=00000001\r\nSET_02_1_B.jpg=FFFFFFFF\r\n\r\nlast=1\r\n");

    // A missing SFV with nothing to add is still created, holding only the header.
    UpdateCrcList(dir / "SET.sfv", {}, CrcListKind::Sfv, "");
    EXPECT_EQ(ReadText(dir / "SET.sfv"), std::string(kSfvHeader) + "\r\n");
}

}  // namespace
}  // namespace kw
