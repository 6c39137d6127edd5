/*
 * Drives kardwerk-cli gallery subcommands on a gallery file g.pxk in a temporary folder. It checks
 * what they print, their exit status and the file they leave, often read back through "info
 * --json". SetUp writes three pictures, moves into the folder and points KARDWERK_SETTINGS at a
 * settings file there, and TearDown undoes both, so relative names such as g.pxk and in.txt
 * resolve in the folder. Each Cli call first writes its standard input to in.txt and redirects
 * from it. Status 1 means bad input or a failed operation, and 2 means wrong usage.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "base/FileIo.h"
#include "codecs/BmpCodec.h"
#include "codecs/JpegDecoder.h"
#include "editing/AutoFrame.h"
#include "gallery/Gallery.h"
#include "tests/CliRunner.h"
#include "tests/GalleryTestSupport.h"
#include "tests/JpegTestSupport.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

using test::CliRun;

// Runs "kardwerk-cli gallery ARGS" with the given standard input, in the test's folder and
// with its own settings file.
class CliGallery : public ::testing::Test {
protected:
    void SetUp() override {
        // The photo is larger than a card, while a.bmp and b.bmp are exactly card-sized at
        // 126x168.
        WriteBmpFile(dir / "photo.bmp", test::MakeCardPicture(300, 200, 3));
        WriteBmpFile(dir / "a.bmp", test::MakeCardPicture(126, 168, 4));
        WriteBmpFile(dir / "b.bmp", test::MakeCardPicture(126, 168, 5));
        // The old folder is saved so TearDown can return to it.
        previousFolder = std::filesystem::current_path();
        // Relative names in the commands resolve here, and the settings variable set next keeps
        // any other settings file out of the test.
        std::filesystem::current_path(dir.Path());
        ::setenv("KARDWERK_SETTINGS", (dir / "Kardwerk.ini").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("KARDWERK_SETTINGS");
        std::filesystem::current_path(previousFolder);
    }

    CliRun Cli(const std::string& args, const std::string& stdinText = "") {
        // Written even when empty, so the redirect always finds a file.
        WriteFileAtomically(dir / "in.txt",
                            std::vector<uint8_t>(stdinText.begin(), stdinText.end()));
        return test::RunCli("gallery " + args + " < in.txt");
    }

    nlohmann::json Info() {
        const CliRun run = Cli("info g.pxk --json");
        EXPECT_EQ(run.status, 0);
        // A nonzero status fails the test before the output is parsed.
        return nlohmann::json::parse(run.out);
    }

    std::vector<uint8_t> Bytes(const std::string& name) {
        // Reads up to 16 MiB.
        return ReadFileBytes(dir / name, 1 << 24);
    }

    // Runs like Cli; `out` of the result is what the tool said on standard error.
    CliRun CliStderr(const std::string& args) {
        // Standard error goes to err.txt, and the returned out holds its contents in place of
        // standard output.
        const CliRun run = Cli(args + " 2> err.txt");
        const std::vector<uint8_t> said = Bytes("err.txt");
        return {run.status, std::string(said.begin(), said.end())};
    }

    void WriteSettings(const std::string& text) {
        WriteFileAtomically(dir / "Kardwerk.ini", std::vector<uint8_t>(text.begin(), text.end()));
    }

    test::TempDir dir;
    std::filesystem::path previousFolder;
};

TEST_F(CliGallery, NewTakesTheUserDefaultsThenTheOptions) {
    // The defaults come from the settings file, and the options on the command line are applied on
    // top of them.
    const std::string ini = "[GalleryDefaults]\r\nSetName=DEF\r\nJpegQuality=70\r\nCRCSfv=1\r\n";
    WriteFileAtomically(dir / "Kardwerk.ini", std::vector<uint8_t>(ini.begin(), ini.end()));
    ASSERT_EQ(Cli("new g.pxk --comment 'Привет' --limit-kb 12 --replace skip").status, 0);
    const nlohmann::json info = Info();
    EXPECT_EQ(info["setName"], "DEF");
    EXPECT_EQ(info["jpegQuality"], 70);
    // As pinned here, a 12 kB limit that is switched on reads back as 1012, and after --no-limit
    // as 12.
    EXPECT_EQ(info["jpegLimit"], 1012);
    EXPECT_EQ(info["comment"], "Привет");
    EXPECT_EQ(info["replaceMode"], "skip");
    EXPECT_EQ(info["crcSfv"], true);
    EXPECT_EQ(info["template"], 1);
    // Without --force, new on an existing file fails with 1.
    EXPECT_EQ(Cli("new g.pxk").status, 1);  // an existing file is not replaced unasked

    std::string notes = "first\nsecond";
    WriteFileAtomically(dir / "notes.txt", std::vector<uint8_t>(notes.begin(), notes.end()));
    ASSERT_EQ(Cli("set g.pxk --set ab-1 --no-limit --seed 99 --notes-file notes.txt").status, 0);
    const nlohmann::json changed = Info();
    // ab-1 is stored as AB1.
    EXPECT_EQ(changed["setName"], "AB1");
    EXPECT_EQ(changed["jpegLimit"], 12);
    EXPECT_EQ(changed["generatorSeed"], 99);
    // Line breaks from the notes file are stored as CRLF.
    EXPECT_EQ(changed["description"], "first\r\nsecond");
}

// A settings file it could not read was ignored without a word, and numbers out of range were
// held to their range silently; the tool now says both, in the words the windows use, about
// the part of the file it reads ([GalleryDefaults]).
TEST_F(CliGallery, NewSaysWhatIsWrongWithTheSettingsFile) {
    const std::string path = (dir / "Kardwerk.ini").string();
    struct Case {
        const char* name;
        std::string settings;
        std::string said;
        int quality;
    };
    // A quality of 1000 is held at 100 and reported, while Zone=70000 in another section gets no
    // message. A NUL byte makes the whole file rejected, so quality falls back to 85. A valid file
    // produces no message.
    const Case cases[] = {
        {"out of range", "[GalleryDefaults]\nJpegQuality=1000\n[Snap]\nZone=70000\n",
         "kardwerk-cli: " + path +
             ": [GalleryDefaults] JpegQuality=1000 вне пределов 1..100, взято 100\n",
         100},
        {"no settings file", "[GalleryDefaults]\nJpegQuality=70\n" + std::string(1, '\0'),
         "kardwerk-cli: Файл настроек не прочитан: Файл \"" + path +
             "\" не похож на файл настроек: в нём есть нулевые байты.\nПрограмма работает с "
             "настройками по умолчанию и не изменит этот файл.\n",
         85},
        {"fine", "[GalleryDefaults]\nJpegQuality=70\n", "", 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings(c.settings);
        // --force replaces the g.pxk left by the previous case.
        const CliRun run = CliStderr("new g.pxk --force");
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out, c.said);
        EXPECT_EQ(Info()["jpegQuality"], c.quality);
        // In each case the settings file is left byte for byte as it was written.
        EXPECT_EQ(Bytes("Kardwerk.ini"),
                  std::vector<uint8_t>(c.settings.begin(), c.settings.end()));
    }
}

// Letters other than Latin ones used to vanish from a set name or game number without a word.
TEST_F(CliGallery, ACodeThatLosesCharactersSaysWhatIsKept) {
    ASSERT_EQ(Cli("new g.pxk").status, 0);
    ASSERT_EQ(Cli("add g.pxk photo.bmp").status, 0);
    struct Case {
        std::string args;
        std::string said;
    };
    // A Cyrillic set name keeps only its digit, and a game number made only of Cyrillic letters
    // keeps nothing. An all-Latin name is only upper-cased and produces no message.
    const Case cases[] = {
        {"set g.pxk --set 'Сет-1'",
         "kardwerk-cli: Название сета «Сет-1»: оставлено «1», здесь только латинские буквы A–Z "
         "и цифры 0–9\n"},
        {"card g.pxk 1 --game-number 'Игра'",
         "kardwerk-cli: Номер игры «Игра»: ничего не осталось, здесь только латинские буквы A–Z "
         "и цифры 0–9\n"},
        {"set g.pxk --set ab1", ""},  // only upper-cased
    };
    for (const Case& c : cases) {
        const CliRun run = CliStderr(c.args);
        EXPECT_EQ(run.status, 0) << c.args;
        EXPECT_EQ(run.out, c.said) << c.args;
    }
    const nlohmann::json info = Info();
    EXPECT_EQ(info["setName"], "AB1");
    // The game number is empty after all its letters were dropped.
    EXPECT_EQ(info["cards"][0]["gameNumber"], "");
}

// Names from a gallery file reached the terminal raw: an escape sequence could recolour or clear
// it, a line break forge a line of the listing. The text shows them escaped.
TEST_F(CliGallery, InfoTextShowsControlCharactersEscaped) {
    Gallery hostile;
    hostile.Params().SetSetName("S\x1b]0;title\x07");
    hostile.SetDescription("first\r\n#02 unique [1] \"forged\"\x1b[2J");
    GalleryPlace& card = test::PutCard(hostile, 0, "1\t2");
    card.Data().SetGameName("a\x1b[31mred\nb\\c\x98");
    hostile.SaveToFile(dir / "g.pxk");
    const CliRun run = Cli("info g.pxk");
    ASSERT_EQ(run.status, 0);
    // No raw ESC, BEL, tab or CR reaches the output.
    EXPECT_EQ(run.out.find_first_of("\x1b\x07\t\r"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("\xC2\x98"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Сет: S\\x1b]0;title\\x07\n"), std::string::npos) << run.out;
    // The description is split at its line break and each line is indented by two spaces, so the
    // forged "#02" line cannot pass for a line of the card listing.
    EXPECT_NE(run.out.find("Описание:\n  first\n  #02 unique [1] \"forged\"\\x1b[2J\n"),
              std::string::npos)
        << run.out;
    // Tab, ESC, newline and backslash appear as \t, \x1b, \n and \\.
    EXPECT_NE(run.out.find("\n#01 обычная [1\\t2] \"a\\x1b[31mred\\nb\\\\c\\u0098\" 126x168"),
              std::string::npos)
        << run.out;
}

// A file given as the export folder was called a folder not found.
TEST_F(CliGallery, ExportNamesWhatIsWrongWithTheFolder) {
    ASSERT_EQ(Cli("new g.pxk").status, 0);
    // A missing folder and a file given as the folder get different messages, both with status 1.
    for (const auto& [folder, said] : {std::pair{"missing", "Папка \"missing\" не найдена"},
                                       std::pair{"g.pxk", "\"g.pxk\" не является папкой"}}) {
        const CliRun run = CliStderr(std::string("export g.pxk ") + folder);
        EXPECT_EQ(run.status, 1) << folder;
        EXPECT_EQ(run.out, std::string("kardwerk-cli: ") + said + "\n") << folder;
    }
}

TEST_F(CliGallery, CardsAreAddedImportedEditedAndRearranged) {
    ASSERT_EQ(Cli("new g.pxk --set SET").status, 0);
    // The first card goes to place 01, which is printed.
    EXPECT_EQ(Cli("add g.pxk photo.bmp --x 500 --y 10 --game-name 'Дум' --game-number x12 "
                  "--type rare --light-set")
                  .out,
              "01\n");
    const CliRun import = Cli("import g.pxk a.bmp photo.bmp b.bmp nothing.bmp");
    EXPECT_EQ(import.status, 0);
    // Four pictures were chosen. a and b are added, the photo has the wrong size, and nothing.bmp
    // cannot be read.
    EXPECT_EQ(import.out,
              "Выбрано рисунков: 4\n--------------------------------\nДобавлено: 2\n"
              "Неверный размер: 1\nОшибки: 1\nНет места: 0\n");
    ASSERT_EQ(Cli("card g.pxk 2 --game-number 7 --type unique --dark-set").status, 0);
    ASSERT_EQ(Cli("lock g.pxk 2").status, 0);
    // Before this, place 1 holds the photo, 2 holds a (locked) and 3 holds b. The move leaves 2 in
    // place, so the photo goes to 3 and b to 1. Deleting 1 then removes b, leaving places 2 and 3
    // as checked below.
    ASSERT_EQ(Cli("move g.pxk 1 3").status, 0);  // passes over the locked card
    ASSERT_EQ(Cli("delete g.pxk 1").status, 0);

    nlohmann::json info = Info();
    ASSERT_EQ(info["cards"].size(), 2u);
    EXPECT_EQ(info["cards"][0]["place"], 2);
    EXPECT_EQ(info["cards"][0]["type"], "unique");
    EXPECT_EQ(info["cards"][0]["locked"], true);
    EXPECT_EQ(info["cards"][1]["place"], 3);
    EXPECT_EQ(info["cards"][1]["gameName"], "Дум");
    EXPECT_EQ(info["cards"][1]["gameNumber"], "X12");
    EXPECT_EQ(info["cards"][1]["lights"]["setName"], true);
    EXPECT_EQ(info["cards"][1]["picture"]["width"], 126);
    EXPECT_EQ(info["counts"]["free"], 97);

    const Bitmap24 photo = ReadBmpFile(dir / "photo.bmp");
    Bitmap24 crop(126, 168);
    // x 500 on the 300-wide photo is pulled back to 174, the rightmost start that keeps 126
    // columns inside.
    crop.CopyRect(photo, 174, 10, 126, 168, 0, 0);
    ASSERT_EQ(Cli("export g.pxk . --sources").status, 0);
    // --sources writes the crop as a BMP, named from set SET, place 03, rare as 1 and game number
    // X12.
    EXPECT_TRUE(ReadBmpFile(dir / "SET_03_1_X12.bmp").SamePixels(crop));

    ASSERT_EQ(Cli("unlock g.pxk --all").status, 0);
    // With the locks removed, compress closes the gaps, so places 2 and 3 become 1 and 2.
    ASSERT_EQ(Cli("compress g.pxk").status, 0);
    info = Info();
    EXPECT_EQ(info["cards"][0]["place"], 1);
    EXPECT_EQ(info["cards"][1]["place"], 2);
}

// Nothing to add is an error that leaves the file alone.
TEST_F(CliGallery, FillTakesAFolderInNameOrder) {
    std::filesystem::create_directory(dir / "pics");
    std::filesystem::create_directory(dir / "empty");
    WriteBmpFile(dir / "pics" / "2 photo.bmp", test::MakeCardPicture(300, 200, 3));
    WriteBmpFile(dir / "pics" / "10 exact.bmp", test::MakeCardPicture(126, 168, 4));
    WriteFileAtomically(dir / "pics" / "1 junk.jpg", std::vector<uint8_t>{'x'});
    ASSERT_EQ(Cli("new g.pxk").status, 0);

    const CliRun fill = Cli("fill g.pxk pics --names-from-files --method triangle");
    EXPECT_EQ(fill.status, 0);
    // "2 photo.bmp" gets #01 and "10 exact.bmp" gets #02, so names are ordered by their numbers,
    // not as plain text where 10 would come first.
    EXPECT_TRUE(fill.out.starts_with(
        "Добавлено: 2\nПропущено: 0\nНе прочитано: 1\n\nДобавлены:\n2 photo.bmp → #01\n"
        "10 exact.bmp → #02\n\nНе прочитаны:\n1 junk.jpg: "))
        << fill.out;
    Gallery filled;
    filled.Load(dir / "g.pxk");
    const Bitmap24 photo = ReadBmpFile(dir / "pics" / "2 photo.bmp");
    // The larger photo is framed automatically and reduced with the triangle method.
    EXPECT_TRUE(filled.Place(0).Picture().SamePixels(
        AutoFramedCrop(photo, FindAutoFrame(photo), ResizeMethod::Triangle)));
    // With --names-from-files, the game name is the file name without its extension.
    EXPECT_EQ(filled.Place(1).Data().GameName(), "10 exact");

    const std::vector<uint8_t> before = Bytes("g.pxk");
    EXPECT_NE(Cli("fill g.pxk empty").status, 0);
    EXPECT_NE(Cli("fill g.pxk missing").status, 0);
    // Both failed fills leave the gallery byte for byte as it was.
    EXPECT_EQ(Bytes("g.pxk"), before);
}

// Like a card the main window adds, an added card's game name is centred only when asked;
// the help says so.
TEST_F(CliGallery, CentringIsAskedForAndTheHelpSaysSo) {
    ASSERT_EQ(Cli("new g.pxk").status, 0);
    ASSERT_EQ(Cli("add g.pxk photo.bmp").status, 0);
    ASSERT_EQ(Cli("add g.pxk photo.bmp --center").status, 0);
    // Editing card 2's game name leaves its centring on.
    ASSERT_EQ(Cli("card g.pxk 2 --game-name B").status, 0);
    const nlohmann::json cards = Info()["cards"];
    EXPECT_EQ(cards[0]["centerGameName"], false);
    EXPECT_EQ(cards[1]["centerGameName"], true);
    for (const char* command : {"add", "card"}) {
        const CliRun help = Cli(std::string(command) + " --help");
        EXPECT_EQ(help.status, 0) << command;
        EXPECT_EQ(help.out.find("(default)"), std::string::npos) << command;
        EXPECT_NE(help.out.find("a new card's are not centred"), std::string::npos) << command;
    }
}

TEST_F(CliGallery, ExportWritesListsThatVerify) {
    // With --sfv on and --txt on, export also writes the SET.sfv and SET.txt lists.
    ASSERT_EQ(Cli("new g.pxk --set SET --sfv on --txt on").status, 0);
    ASSERT_EQ(Cli("import g.pxk a.bmp b.bmp").status, 0);

    const CliRun dry = Cli("export g.pxk . --dry-run");
    // Each name is built from set SET, the place, type common as 0 and an empty game number. A dry
    // run only lists what it would write.
    EXPECT_EQ(dry.out,
              "записать SET_01_0_.jpg\nзаписать SET_02_0_.jpg\nсписок ./SET.sfv\n"
              "список ./SET.txt\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "SET_01_0_.jpg"));

    const CliRun run = Cli("export g.pxk .");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(DecodeJpeg(Bytes("SET_02_0_.jpg")).Width(), 126);
    EXPECT_EQ(Cli("verify SET.sfv").status, 0);

    // Asked on the terminal: yes for the first file, no for the second.
    WriteFileAtomically(dir / "SET_01_0_.jpg", std::vector<uint8_t>{1});
    WriteFileAtomically(dir / "SET_02_0_.jpg", std::vector<uint8_t>{2});
    // Because the files already exist, --ask asks about each one instead of writing it.
    EXPECT_TRUE(Cli("export g.pxk . --dry-run --ask").out.starts_with("спросить SET_01_0_.jpg\n"));
    // The answers y and n come from standard input through in.txt.
    EXPECT_EQ(Cli("export g.pxk . --ask", "y\nn\n").status, 0);
    EXPECT_GT(Bytes("SET_01_0_.jpg").size(), 1u);
    EXPECT_EQ(Bytes("SET_02_0_.jpg"), std::vector<uint8_t>{2});
    const CliRun verify = Cli("verify SET.sfv");
    EXPECT_EQ(verify.status, 1);
    // verify reports each file and exits with 1 when any one fails.
    EXPECT_EQ(verify.out, "OK SET_01_0_.jpg\nОШИБКА SET_02_0_.jpg\n");

    std::filesystem::remove(dir / "SET_01_0_.jpg");
    // A listed file that is missing is reported as such.
    EXPECT_TRUE(Cli("verify SET.sfv").out.starts_with("НЕТ ФАЙЛА SET_01_0_.jpg\n"));
}

// Every key of the JSON object, nested ones as "outer.inner", array elements under "[]".
void CollectKeys(const nlohmann::json& value, const std::string& prefix,
                 std::set<std::string>& keys) {
    // Arrays add "[]" to the prefix, so every element maps to the same names and the set keeps one
    // copy of each.
    if (value.is_object()) {
        for (const auto& [key, inner] : value.items()) {
            keys.insert(prefix + key);
            CollectKeys(inner, prefix + key + ".", keys);
        }
    } else if (value.is_array()) {
        for (const nlohmann::json& element : value) {
            CollectKeys(element, prefix + "[].", keys);
        }
    }
}

// Scripts read these names: they stay whatever the code calls the values.
TEST_F(CliGallery, InfoJsonKeepsItsKeys) {
    ASSERT_EQ(Cli("new g.pxk").status, 0);
    ASSERT_EQ(Cli("add g.pxk photo.bmp --game-name A").status, 0);
    std::set<std::string> keys;
    CollectKeys(Info(), "", keys);
    const std::set<std::string> expected = {"setName",
                                            "template",
                                            "comment",
                                            "jpegQuality",
                                            "jpegLimit",
                                            "sizeLimitKb",
                                            "replaceMode",
                                            "crcSfv",
                                            "crcTxt",
                                            "generatorSeed",
                                            "generatorLock",
                                            "description",
                                            "counts",
                                            "counts.common",
                                            "counts.rare",
                                            "counts.unique",
                                            "counts.total",
                                            "counts.free",
                                            "cards",
                                            "cards.[].place",
                                            "cards.[].type",
                                            "cards.[].locked",
                                            "cards.[].gameName",
                                            "cards.[].gameName2",
                                            "cards.[].gameNumber",
                                            "cards.[].centerGameName",
                                            "cards.[].lights",
                                            "cards.[].lights.caption",
                                            "cards.[].lights.frame",
                                            "cards.[].lights.setName",
                                            "cards.[].lights.cardNumber",
                                            "cards.[].picture",
                                            "cards.[].picture.width",
                                            "cards.[].picture.height",
                                            "cards.[].picture.bitsPerPixel"};
    // The sets must match exactly, so an added, dropped or renamed key fails the test.
    EXPECT_EQ(keys, expected);
}

TEST_F(CliGallery, BadInputAndWrongUsage) {
    EXPECT_EQ(Cli("info none.pxk").status, 1);
    // A short made-up file with a .pxk name.
    const std::vector<uint8_t> hostile = {'P', 'X', 'K', '0', '1', 0x78, 0xDA, 1, 2, 3};
    WriteFileAtomically(dir / "bad.pxk", hostile);
    // compress fails with 1 and leaves the file untouched.
    EXPECT_EQ(Cli("compress bad.pxk").status, 1);
    EXPECT_EQ(Bytes("bad.pxk"), hostile);

    ASSERT_EQ(Cli("new g.pxk").status, 0);
    // A target place of 100 is refused as a usage error.
    EXPECT_EQ(Cli("move g.pxk 1 100").status, 2);
    // lock with no place given is a usage error.
    EXPECT_EQ(Cli("lock g.pxk").status, 2);
    EXPECT_EQ(Cli("lock g.pxk 5").status, 1);  // a free place has no lock
    // A quality of 101 is out of range.
    EXPECT_EQ(Cli("set g.pxk --quality 101").status, 2);
    // An export folder that does not exist is bad input, giving 1.
    EXPECT_EQ(Cli("export g.pxk missing-folder").status, 1);
}

}  // namespace
}  // namespace kw
