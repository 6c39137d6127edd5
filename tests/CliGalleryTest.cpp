#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "base/FileIo.h"
#include "codecs/BmpCodec.h"
#include "codecs/JpegDecoder.h"
#include "tests/CliRunner.h"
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
        WriteBmpFile(dir / "photo.bmp", test::MakeCardPicture(300, 200, 3));
        WriteBmpFile(dir / "a.bmp", test::MakeCardPicture(126, 168, 4));
        WriteBmpFile(dir / "b.bmp", test::MakeCardPicture(126, 168, 5));
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(dir.Path());
        ::setenv("KARDWERK_SETTINGS", (dir / "Kardwerk.ini").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("KARDWERK_SETTINGS");
        std::filesystem::current_path(previousFolder);
    }

    CliRun Cli(const std::string& args, const std::string& stdinText = "") {
        WriteFileAtomically(dir / "in.txt",
                            std::vector<uint8_t>(stdinText.begin(), stdinText.end()));
        return test::RunCli("gallery " + args + " < in.txt");
    }

    nlohmann::json Info() {
        const CliRun run = Cli("info g.pxk --json");
        EXPECT_EQ(run.status, 0);
        return nlohmann::json::parse(run.out);
    }

    std::vector<uint8_t> Bytes(const std::string& name) {
        return ReadFileBytes(dir / name, 1 << 24);
    }

    test::TempDir dir;
    std::filesystem::path previousFolder;
};

TEST_F(CliGallery, NewTakesTheUserDefaultsThenTheOptions) {
    const std::string ini = "[GalleryDefaults]\r\nSetName=DEF\r\nJpegQuality=70\r\nCRCSfv=1\r\n";
    WriteFileAtomically(dir / "Kardwerk.ini", std::vector<uint8_t>(ini.begin(), ini.end()));
    ASSERT_EQ(Cli("new g.pxk --comment 'Привет' --limit-kb 12 --replace skip").status, 0);
    const nlohmann::json info = Info();
    EXPECT_EQ(info["setName"], "DEF");
    EXPECT_EQ(info["jpegQuality"], 70);
    EXPECT_EQ(info["jpegLimit"], 1012);
    EXPECT_EQ(info["comment"], "Привет");
    EXPECT_EQ(info["replaceMode"], "skip");
    EXPECT_EQ(info["crcSfv"], true);
    EXPECT_EQ(info["template"], 1);
    EXPECT_EQ(Cli("new g.pxk").status, 1);  // an existing file is not replaced unasked

    std::string notes = "first\nsecond";
    WriteFileAtomically(dir / "notes.txt", std::vector<uint8_t>(notes.begin(), notes.end()));
    ASSERT_EQ(Cli("set g.pxk --set ab-1 --no-limit --seed 99 --notes-file notes.txt").status, 0);
    const nlohmann::json changed = Info();
    EXPECT_EQ(changed["setName"], "AB1");
    EXPECT_EQ(changed["jpegLimit"], 12);
    EXPECT_EQ(changed["generatorSeed"], 99);
    EXPECT_EQ(changed["description"], "first\r\nsecond");
}

TEST_F(CliGallery, CardsAreAddedImportedEditedAndRearranged) {
    ASSERT_EQ(Cli("new g.pxk --set SET").status, 0);
    EXPECT_EQ(Cli("add g.pxk photo.bmp --x 500 --y 10 --game-name 'Дум' --game-number x12 "
                  "--type rare --light-set")
                  .out,
              "01\n");
    const CliRun import = Cli("import g.pxk a.bmp photo.bmp b.bmp nothing.bmp");
    EXPECT_EQ(import.status, 0);
    EXPECT_EQ(import.out,
              "Выбрано рисунков: 4\n--------------------------------\nДобавлено: 2\n"
              "Неверный размер: 1\nОшибки: 1\nНет места: 0\n");
    ASSERT_EQ(Cli("card g.pxk 2 --game-number 7 --type unique --dark-set").status, 0);
    ASSERT_EQ(Cli("lock g.pxk 2").status, 0);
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
    crop.CopyRect(photo, 174, 10, 126, 168, 0, 0);
    ASSERT_EQ(Cli("export g.pxk . --sources").status, 0);
    EXPECT_TRUE(ReadBmpFile(dir / "SET_03_1_X12.bmp").SamePixels(crop));

    ASSERT_EQ(Cli("unlock g.pxk --all").status, 0);
    ASSERT_EQ(Cli("compress g.pxk").status, 0);
    info = Info();
    EXPECT_EQ(info["cards"][0]["place"], 1);
    EXPECT_EQ(info["cards"][1]["place"], 2);
}

TEST_F(CliGallery, ExportWritesListsThatVerify) {
    ASSERT_EQ(Cli("new g.pxk --set SET --sfv on --txt on").status, 0);
    ASSERT_EQ(Cli("import g.pxk a.bmp b.bmp").status, 0);

    const CliRun dry = Cli("export g.pxk . --dry-run");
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
    EXPECT_TRUE(Cli("export g.pxk . --dry-run --ask").out.starts_with("спросить SET_01_0_.jpg\n"));
    EXPECT_EQ(Cli("export g.pxk . --ask", "y\nn\n").status, 0);
    EXPECT_GT(Bytes("SET_01_0_.jpg").size(), 1u);
    EXPECT_EQ(Bytes("SET_02_0_.jpg"), std::vector<uint8_t>{2});
    const CliRun verify = Cli("verify SET.sfv");
    EXPECT_EQ(verify.status, 1);
    EXPECT_EQ(verify.out, "OK SET_01_0_.jpg\nОШИБКА SET_02_0_.jpg\n");

    std::filesystem::remove(dir / "SET_01_0_.jpg");
    EXPECT_TRUE(Cli("verify SET.sfv").out.starts_with("НЕТ ФАЙЛА SET_01_0_.jpg\n"));
}

// Every key of the JSON object, nested ones as "outer.inner", array elements under "[]".
void CollectKeys(const nlohmann::json& value, const std::string& prefix,
                 std::set<std::string>& keys) {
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
    EXPECT_EQ(keys, expected);
}

TEST_F(CliGallery, BadInputAndWrongUsage) {
    EXPECT_EQ(Cli("info none.pxk").status, 1);
    const std::vector<uint8_t> hostile = {'P', 'X', 'K', '0', '1', 0x78, 0xDA, 1, 2, 3};
    WriteFileAtomically(dir / "bad.pxk", hostile);
    EXPECT_EQ(Cli("compress bad.pxk").status, 1);
    EXPECT_EQ(Bytes("bad.pxk"), hostile);

    ASSERT_EQ(Cli("new g.pxk").status, 0);
    EXPECT_EQ(Cli("move g.pxk 1 100").status, 2);
    EXPECT_EQ(Cli("lock g.pxk").status, 2);
    EXPECT_EQ(Cli("lock g.pxk 5").status, 1);  // a free place has no lock
    EXPECT_EQ(Cli("set g.pxk --quality 101").status, 2);
    EXPECT_EQ(Cli("export g.pxk missing-folder").status, 1);
}

}  // namespace
}  // namespace kw
