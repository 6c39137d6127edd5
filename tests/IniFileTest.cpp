/*
 * Tests the settings store: IniDocument parses, queries, edits and serialises INI text in memory,
 * and IniFile applies the same reads and writes to a file on disk. The cases pin down names
 * matched in any letter case where the first section or key of a name wins, integer and boolean
 * parsing, and values that read back as written and cannot add lines. They also cover edits that
 * keep the rest of the text, and a second IniFile on the same path seeing each write at once.
 * Damaged, oversized, folder and foreign files read as defaults, and the unreadable ones are never
 * overwritten.
 */
#include "settings/IniFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "base/Error.h"
#include "base/FileIo.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

// Binary mode keeps \r\n and NUL bytes exactly as given; the temporary stream closes, writing the
// file, at the end of the statement.
void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::filesystem::path& path) {
    // 64u << 20 is 64 MiB, a cap well above any file these tests write.
    const auto bytes = ReadFileBytes(path, 64u << 20);
    return {bytes.begin(), bytes.end()};
}

TEST(IniDocument, NamesMatchWithoutRegardToCaseAndTheFirstOneWins) {
    const auto doc = IniDocument::Parse(
        "[window]\n"
        "  width =  800 \n"
        "WIDTH=900\n"
        "; Height=1\n"
        "[Галерея]\n"
        "Ёлка=да\n"
        "[WINDOW]\n"
        "Height=600\n");
    // Blanks around name and value are trimmed, and the later WIDTH in the same section is
    // ignored.
    EXPECT_EQ(doc.ReadInteger("Window", "Width", 0), 800);
    // Only the first section of a name counts, as with the private-profile functions.
    EXPECT_EQ(doc.ReadInteger("Window", "Height", 480), 480);
    // Letter case folding covers Cyrillic in UTF-8 too, so Ёлка is found as ёЛКА.
    EXPECT_EQ(doc.ReadString("галерея", "ёЛКА", ""), "да");
    // Only first occurrences are listed, with the name as written in the file.
    EXPECT_EQ(doc.ReadSection("Window"), (std::vector<std::string>{"width"}));
    // A line starting with ; is a comment, not a key.
    EXPECT_FALSE(doc.ValueExists("Window", "; Height"));
}

TEST(IniDocument, IntegerAndBooleanReadingRules) {
    struct Case {
        const char* stored;
        int asInteger;  // read with default 42
        bool asBool;    // read with default true
    };
    // Read with default 42: blanks before the number, a sign and leading zeros are accepted and
    // surrounding double quotes are stripped, while trailing text, hex, decimals or a second sign
    // give the default; 2147483648 is past the int range and gives it too.
    const Case cases[] = {
        {"7", 7, true},
        {" 7", 7, true},
        {"-12", -12, true},
        {"+5", 5, true},
        {"007", 7, true},
        {"0", 0, false},
        {"12abc", 42, true},
        {"abc", 42, true},
        {"", 42, true},
        {"0x10", 42, true},
        {"1.5", 42, true},
        {"- 3", 42, true},
        {"+-3", 42, true},
        {"\"9\"", 9, true},
        {"2147483647", 2147483647, true},
        {"2147483648", 42, true},
        {"-2147483648", -2147483647 - 1, true},
    };
    for (const Case& c : cases) {
        const auto doc = IniDocument::Parse(std::string("[S]\nK=") + c.stored + "\n");
        EXPECT_EQ(doc.ReadInteger("S", "K", 42), c.asInteger) << c.stored;
        // ReadBool gives false only for a value reading as 0; a value that is not an integer gives
        // the default, here true.
        EXPECT_EQ(doc.ReadBool("S", "K", true), c.asBool) << c.stored;
    }
    const auto doc = IniDocument::Parse("[S]\nZero=0\nJunk=x\n");
    EXPECT_FALSE(doc.ReadBool("S", "Zero", true));
    // Junk with default false reads false, so text that is not an integer does not count as true.
    EXPECT_FALSE(doc.ReadBool("S", "Junk", false));
    EXPECT_FALSE(doc.ReadBool("S", "Absent", false));
}

TEST(IniDocument, ValuesReadBackAsWritten) {
    IniDocument doc;
    // Each value needs care on the way out: blanks at its ends, quotes of either kind, =, ; and #,
    // Cyrillic and an unmatched quote must all come back unchanged.
    const std::string values[] = {"",         "plain",   "  padded  ", "\"quoted\"",
                                  "'single'", "a=b;c#d", "Игра №1",    "\"half"};
    for (size_t i = 0; i < std::size(values); ++i) {
        doc.WriteString("Strings", "K" + std::to_string(i), values[i]);
    }
    const auto reread = IniDocument::Parse(doc.Serialize());
    for (size_t i = 0; i < std::size(values); ++i) {
        EXPECT_EQ(reread.ReadString("Strings", "K" + std::to_string(i), "?"), values[i]);
    }
    // A line break in a value cannot smuggle a key into the file.
    doc.WriteString("Strings", "Comment", "one\r\n[Shortcuts]\nCount=5");
    const auto injected = IniDocument::Parse(doc.Serialize());
    EXPECT_FALSE(injected.SectionExists("Shortcuts"));
    // Each \r and \n became a space, so the value stays on one line.
    EXPECT_EQ(injected.ReadString("Strings", "Comment", ""), "one  [Shortcuts] Count=5");
    // A key holding = or a section name holding ] cannot be written and throws Error.
    EXPECT_THROW(doc.WriteString("S", "Bad=Key", "v"), Error);
    EXPECT_THROW(doc.WriteString("Bad]", "K", "v"), Error);
}

TEST(IniDocument, EditsKeepTheRestOfTheFile) {
    auto doc = IniDocument::Parse(
        "; written by hand\r\n"
        "[Window]\r\n"
        "Width=640\r\n"
        "\r\n"
        "[Gallery]\r\n"
        "Visible=1\r\n"
        "[Gallery]\r\n"
        "Modal=1\r\n"
        "[Jpeg]\r\n"
        "Compression=85");
    // A new key goes after the section's last key and before its blank line, and the file keeps
    // its CRLF endings.
    doc.WriteInteger("WINDOW", "Height", 480);
    // A key matched in another letter case is rewritten under the name given here.
    doc.WriteInteger("window", "width", 800);
    // Both [Gallery] sections go, though reads only ever see the first.
    doc.EraseSection("gallery");
    // A new section is appended after a blank line, and the last line gains its missing line end.
    doc.WriteBool("Snap", "Zone", true);
    EXPECT_EQ(doc.Serialize(),
              "; written by hand\r\n"
              "[Window]\r\n"
              "width=800\r\n"
              "Height=480\r\n"
              "\r\n"
              "[Jpeg]\r\n"
              "Compression=85\r\n"
              "\r\n"
              "[Snap]\r\n"
              "Zone=1\r\n");
    doc.DeleteKey("Window", "WIDTH");
    // Deleting in a section that does not exist does nothing.
    doc.DeleteKey("Nowhere", "Width");
    EXPECT_FALSE(doc.ValueExists("Window", "Width"));
    EXPECT_EQ(doc.ReadInteger("Window", "Height", 0), 480);
}

TEST(IniFile, EveryWriteReachesTheFileAtOnce) {
    test::TempDir dir;
    IniFile writer(dir / "Kardwerk.ini");
    // The reader is opened before the file exists and still sees each later write, so its reads go
    // to the file rather than to a copy taken when it was made.
    const IniFile reader(dir / "Kardwerk.ini");
    EXPECT_FALSE(reader.Exists());
    EXPECT_EQ(reader.ReadInteger("Window", "Width", 640), 640);
    writer.WriteInteger("Window", "Width", 1024);
    EXPECT_EQ(reader.ReadInteger("window", "WIDTH", 640), 1024);
    // Update takes several edits in one callback; afterwards all of them are in the file.
    writer.Update([](IniDocument& doc) {
        doc.WriteBool("Gallery", "Visible", true);
        doc.WriteString("Jpeg", "Comment", "Привет");
    });
    EXPECT_TRUE(reader.ReadBool("Gallery", "Visible", false));
    EXPECT_EQ(reader.ReadString("Jpeg", "Comment", ""), "Привет");
    writer.EraseSection("Gallery");
    EXPECT_FALSE(reader.SectionExists("Gallery"));
    // A file created here uses \n line ends and separates sections with a blank line.
    EXPECT_EQ(ReadText(dir / "Kardwerk.ini"), "[Window]\nWidth=1024\n\n[Jpeg]\nComment=Привет\n");
}

TEST(IniFile, CreatesTheFileAndItsFolderOnlyWhenMissing) {
    test::TempDir dir;
    const IniFile ini(dir / "config" / "Kardwerk" / "Kardwerk.ini");
    // The missing folders are made as well; a second call on an existing file succeeds and leaves
    // its content alone.
    EXPECT_TRUE(ini.CreateIfMissing());
    EXPECT_TRUE(ini.Exists());
    WriteText(ini.Path(), "[A]\nB=1\n");
    EXPECT_TRUE(ini.CreateIfMissing());
    EXPECT_EQ(ini.ReadInteger("A", "B", 0), 1);
    WriteText(dir / "file", "");
    // A plain file where a folder must go makes creation return false rather than throw.
    EXPECT_FALSE(IniFile(dir / "file" / "Kardwerk.ini").CreateIfMissing());
}

// Random bytes without a NUL, which would make the whole file no settings file.
std::string Garbage() {
    // Seed 1 gives the same bytes on every run, and 1 + value % 255 keeps each byte in 1 to 255.
    std::mt19937 random(1);
    std::string garbage(64 * 1024, '\0');
    for (char& c : garbage) {
        c = static_cast<char>(1 + random() % 255);
    }
    return garbage;
}

TEST(IniFile, DamagedFilesReadAsDefaultsWhereTheyCannotBeRead) {
    test::TempDir dir;
    const auto path = dir / "Kardwerk.ini";
    const std::string garbage = Garbage();
    struct Case {
        const char* name;
        std::string text;
        int width;  // [Window] Width read with default 640
        std::string comment;
    };
    // Damage stays local: lines before garbage still read, a value on an overlong line (3 << 20
    // digits) is lost, the last line needs no line end, the first of two equal keys wins, a value
    // that is not valid UTF-8 reads as the default, and a header missing its ] still opens its
    // section.
    const Case cases[] = {
        {"garbage after good lines", "[Window]\nWidth=800\n" + garbage, 800, ""},
        {"endless line", "[Window]\nWidth=800" + std::string(3 << 20, '7'), 640, ""},
        {"no newline at the end", "[Jpeg]\nComment=end\n[Window]\nWidth=800", 800, "end"},
        {"a key repeated", "[Window]\nWidth=700\nWidth=800\n", 700, ""},
        {"invalid UTF-8", "[Jpeg]\nComment=\xC0\xAF\xFF\n", 640, ""},
        {"header without bracket", "[Window\nWidth=800\n", 800, ""},
    };
    for (const Case& c : cases) {
        WriteText(path, c.text);
        const IniFile ini(path);
        EXPECT_EQ(ini.ReadInteger("Window", "Width", 640), c.width) << c.name;
        EXPECT_EQ(ini.ReadString("Jpeg", "Comment", ""), c.comment) << c.name;
        // A second object writes, and the first one sees the change while Width keeps reading as
        // before.
        IniFile(path).WriteInteger("Snap", "Zone", 8);  // writing keeps working
        EXPECT_EQ(ini.ReadInteger("Snap", "Zone", 16), 8) << c.name;
        EXPECT_EQ(ini.ReadInteger("Window", "Width", 640), c.width) << c.name;
    }
}

TEST(IniFile, AFileThatCannotBeReadIsNeverOverwritten) {
    test::TempDir dir;
    const auto huge = dir / "huge.ini";
    // kMaxBytes of padding plus the real lines put the file over the limit.
    const std::string text = "[Window]\nWidth=800\n" + std::string(IniFile::kMaxBytes, ';');
    WriteText(huge, text);
    IniFile ini(huge);
    EXPECT_EQ(ini.ReadInteger("Window", "Width", 640), 640);
    // The write throws instead of rewriting a file whose settings could not be read, and the size
    // stays the same.
    EXPECT_THROW(ini.WriteInteger("Window", "Width", 1), Error);
    EXPECT_EQ(std::filesystem::file_size(huge), text.size());
    // A folder in the file's place reads as defaults and is left alone.
    std::filesystem::create_directory(dir / "folder.ini");
    IniFile folder(dir / "folder.ini");
    EXPECT_EQ(folder.ReadInteger("Window", "Width", 640), 640);
    EXPECT_THROW(folder.EraseSection("Window"), Error);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.ini"));
}

// A picture or any other file named as the settings file used to get INI text appended at the
// first write. Whatever holds a NUL, or is text without a single section, is no settings file:
// it reads as defaults, is reported as unreadable and never written; an empty file (or blanks
// only) is a fresh settings file.
TEST(IniFile, AFileOfAnotherKindIsNoSettingsFile) {
    test::TempDir dir;
    const auto path = dir / "Kardwerk.ini";
    struct Case {
        const char* name;
        std::string text;
        const char* said;  // nullptr: a settings file
    };
    const char jpeg[] = "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01";
    // sizeof keeps the bytes after the embedded NULs, which a C-string constructor would stop at;
    // the - 1 drops the literal's terminator.
    const std::string jpegStart(jpeg, sizeof jpeg - 1);
    // Each case names the reason expected in the error, or nullptr where the text must load as
    // settings; the explicit length keeps the NUL inside its value.
    const Case cases[] = {
        {"JPEG", jpegStart + "\n[Window]\nWidth=800\n", "нулевые байты"},
        {"NUL in a value", std::string("[Jpeg]\nComment=a\0b\n", 17), "нулевые байты"},
        {"random bytes", Garbage().substr(0, 4000), "ни одного раздела"},
        {"text without sections", "#!/bin/sh\nWidth=800\necho done\n", "ни одного раздела"},
        {"empty", "", nullptr},
        {"blanks and a UTF-8 mark", "\xEF\xBB\xBF \r\n\t\n", nullptr},
        {"one section", "; notes\n[Window]\n", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteText(path, c.text);
        IniFile ini(path);
        // Empty text, blanks after a UTF-8 mark and a comment before one section all load and take
        // writes.
        if (c.said == nullptr) {
            EXPECT_NO_THROW(ini.LoadExisting());
            ini.WriteInteger("Window", "Width", 700);
            EXPECT_EQ(ini.ReadInteger("Window", "Width", 640), 700);
            continue;
        }
        // Anything else makes LoadExisting throw an Error naming the reason and the path; reads
        // then give defaults, writes throw and the bytes on disk stay as written.
        try {
            ini.LoadExisting();
            ADD_FAILURE() << "read as settings";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
        }
        EXPECT_EQ(ini.ReadInteger("Window", "Width", 640), 640);
        EXPECT_THROW(ini.WriteInteger("Window", "Width", 1), Error);
        EXPECT_EQ(ReadText(path), c.text);
    }
}

}  // namespace
}  // namespace kw
