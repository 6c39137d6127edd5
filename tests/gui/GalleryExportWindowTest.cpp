/*
 * Drives the gallery window's export commands through scripted prompts and checks the files they
 * write. A whole export must match, byte for byte, what the command-line tool writes from the same
 * saved gallery. Selected cards, single cards and source pictures must land under the expected
 * names. The fixture fills three places, turns on both checksum lists and gives the save-JPEG
 * dialog its own quality and comment, so every test can check that an export puts those settings
 * back. Tests queue folder choices and answers in ScriptedPrompts, trigger an action, and then
 * read prompts.asked to see which messages were shown.
 */
#include <chrono>
#include <cstdio>
#include <map>
#include <sstream>

#include <gtest/gtest.h>
#include <zlib.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

#include "app/gallery/GalleryPlaceImage.h"
#include "app/gallery/GalleryWindow.h"
#include "app/widgets/SaveJpegDialog.h"
#include "base/Cp1251.h"
#include "base/FileIo.h"
#include "codecs/BmpCodec.h"
#include "tests/CliRunner.h"
#include "tests/GalleryTestSupport.h"
#include "tests/gui/GalleryTestSupport.h"
#include "tests/gui/GuiTestSupport.h"

namespace kw {
namespace {

namespace fs = std::filesystem;

// Title callback for GalleryWindow: it gives one name for every id, so nothing here depends on a
// catalogue.
std::string Title(std::string_view, bool) {
    return "Game";
}

// Every file of a folder with its bytes.
std::map<std::string, std::vector<uint8_t>> Files(const fs::path& folder) {
    // A std::map keyed by file name, so EXPECT_EQ on two results compares both folders' names and
    // bytes in sorted order; only the folder's top level is read.
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        files[entry.path().filename().string()] = ReadFileBytes(entry.path(), 1 << 24);
    }
    return files;
}

void Put(const fs::path& path, std::string_view text) {
    // Writes the text's bytes unchanged; callers spell out their own \r\n line ends.
    WriteFileAtomically(path, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

QString Q(const fs::path& path) {
    return QString::fromStdString(path.string());
}

// gallery is declared after prompts and saveJpg, so it is destroyed before them while it still
// holds the dialog's pointer; out is built from the base's dir and created in the constructor.
class GalleryExportWindowTest : public test::GuiTest {
protected:
    GalleryExportWindowTest() {
        gallery.SetPrompts(prompts.Prompts());
        gallery.SetSaveJpegDialog(&saveJpg);
        GalleryParams& p = gallery.Model().Params();
        p.SetSetName("SET");
        // Both flags on, so every export writes SET.sfv and SET.txt beside the pictures.
        p.SetCRCSfv(1);
        p.SetCRCTxt(1);
        p.SetComment(cp1251::FromUtf8("Галерея"));
        // Cards at places 0, 1 and 4, which the export names SET_01_1_NA.jpg, SET_02_2_12.jpg and
        // SET_05_0_4711.jpg, as later tests expect.
        test::PutCard(gallery.Model(), 0, "NA", CardKind::Rare);
        test::PutCard(gallery.Model(), 1, "12", CardKind::Unique);
        test::PutCard(gallery.Model(), 4, "4711");
        gallery.Refresh();
        // Quality 91 and this comment stand for the user's own dialog settings; ExpectDialogKept
        // checks that each export restores them after using the gallery's.
        saveJpg.SetQuality(91);
        saveJpg.SetComment("своё");
        fs::create_directory(out);
    }
    void SetUp() override { test::ShowActive(gallery); }
    // The progress dialog took the activation; a command runs in the active window.
    void Trigger(const char* action) {
        QApplication::setActiveWindow(&gallery);
        QApplication::processEvents();
        gallery.Action(action)->trigger();
    }
    // Queues the folder as the answer to the next folder choice before triggering, then processes
    // events once more so the export's queued work and messages are handled before the test reads
    // the folder.
    void ExportInto(const fs::path& folder, const char* action = "ActionSaveAllCards") {
        prompts.files.push_back({Q(folder)});
        Trigger(action);
        QApplication::processEvents();
    }
    void ExpectDialogKept() {
        EXPECT_EQ(saveJpg.Quality(), 91);
        EXPECT_EQ(saveJpg.Comment(), "своё");
    }
    // Counts the messages with this caption shown since prompts.asked was last cleared.
    int Questions(const QString& caption) const {
        return static_cast<int>(
            std::count_if(prompts.asked.begin(), prompts.asked.end(),
                          [&](const Question& q) { return q.caption == caption; }));
    }

    test::ScriptedPrompts prompts;
    SaveJpegDialog saveJpg;
    GalleryWindow gallery{nullptr, Title};
    const fs::path out = dir / "out";
};

TEST_F(GalleryExportWindowTest, WritesWhatTheToolWritesByteForByte) {
    GalleryParams& p = gallery.Model().Params();
    // The seed and the 1012 limit are saved into g.pxk, so the tool and the window start from the
    // same parameters.
    p.SetGeneratorSeed(12345);
    p.SetJpegLimit(1012);
    const fs::path cli = dir / "cli";
    fs::create_directory(cli);
    // Lists already there, without header and with a line of a place now free.
    for (const fs::path& folder : {cli, out}) {
        // Both folders get the same stale lists, so equal results show that the window merges old
        // list lines as the tool does.
        Put(folder / "SET.sfv", "SET_04_0_1.jpg 0000ABCD\r\nZZZ.jpg 00000001\r\n");
        Put(folder / "SET.txt", "SET_04_0_1.jpg=0000ABCD\r\n");
    }
    gallery.Model().SaveToFile(dir / "g.pxk");
    ASSERT_EQ(test::RunCli("gallery export " + test::Quoted((dir / "g.pxk").string()) + " " +
                           test::Quoted(cli.string()))
                  .status,
              0);
    ExportInto(out);
    EXPECT_EQ(Files(out), Files(cli));
    // Three card JPEGs plus SET.sfv and SET.txt give 5 files.
    EXPECT_EQ(Files(out).size(), 5u);
    ASSERT_FALSE(prompts.asked.empty());
    // The last message is the save report, which counts only the 3 pictures.
    EXPECT_EQ(prompts.asked.back().caption, "Сохранение");
    EXPECT_TRUE(prompts.LastText().contains("Записано файлов: 3"))
        << prompts.LastText().toStdString();
    ExpectDialogKept();

    // The pictures: BMP files in their own format, no lists touched.
    const auto lists = Files(out);
    ExportInto(out, "ActionSaveAllSources");
    const auto all = Files(out);
    // Adding three BMP sources gives 5 + 3 = 8 files, and SET.sfv is left byte for byte as it was.
    EXPECT_EQ(all.size(), 8u);
    EXPECT_EQ(all.at("SET.sfv"), lists.at("SET.sfv"));
}

TEST_F(GalleryExportWindowTest, ReplaceQuestionWithItsToAllAnswers) {
    // A fourth card at place 6, exported as SET_07_0_77.jpg.
    test::PutCard(gallery.Model(), 6, "77");
    GalleryParams& p = gallery.Model().Params();
    p.SetReplaceMode(FileReplaceMode::Ask);
    p.SetJpegQuality(30);
    // The first export goes into an empty folder, so there is nothing to replace and nothing is
    // asked.
    ExportInto(out);
    EXPECT_EQ(Questions("Замена"), 0);
    const std::vector<std::string> names = {"SET_01_1_NA.jpg", "SET_02_2_12.jpg",
                                            "SET_05_0_4711.jpg", "SET_07_0_77.jpg"};
    auto makeOld = [&] {
        for (const std::string& name : names) {
            Put(out / name, "old");
        }
    };
    auto isOld = [&](const std::string& name) {
        return ReadFileBytes(out / name, 1 << 20) == std::vector<uint8_t>{'o', 'l', 'd'};
    };

    struct Case {
        std::vector<QMessageBox::StandardButton> answers;
        std::vector<bool> kept;
        int questions;
    };
    // First case: Yes replaces NA, No keeps 12, and YesToAll replaces 4711 and 77 without asking
    // again, which makes 3 questions. Second case: No keeps NA and NoToAll keeps the other three,
    // which makes 2 questions.
    const Case cases[] = {
        {{QMessageBox::Yes, QMessageBox::No, QMessageBox::YesToAll},
         {false, true, false, false},
         3},
        {{QMessageBox::No, QMessageBox::NoToAll}, {true, true, true, true}, 2},
    };
    for (const Case& c : cases) {
        makeOld();
        prompts.asked.clear();
        prompts.answers.assign(c.answers.begin(), c.answers.end());
        // While it asks, the save-JPEG dialog holds the gallery's quality (at least 50) and
        // comment.
        int quality = 0;
        QString comment;
        GalleryPrompts recording = prompts.Prompts();
        // Wraps the scripted ask so it records the dialog's state at the moment of a replace
        // question, then hands the call on, so answers and records go through the scripted prompts
        // as usual.
        gallery.SetPrompts({[&](QWidget* owner, const Question& q) {
                                if (q.caption == "Замена") {
                                    quality = saveJpg.Quality();
                                    comment = saveJpg.Comment();
                                }
                                return recording.ask(owner, q);
                            },
                            recording.choose, recording.run});
        ExportInto(out);
        // Puts the plain prompts back, so the wrapper, which captures this iteration's locals, is
        // not called after them.
        gallery.SetPrompts(prompts.Prompts());
        EXPECT_EQ(Questions("Замена"), c.questions);
        EXPECT_TRUE(prompts.asked.front().text.contains("SET_01_1_NA.jpg"));
        // The first question names the first file, offers both to-all buttons and maps Escape to
        // No.
        EXPECT_TRUE(prompts.asked.front().buttons & QMessageBox::YesToAll);
        EXPECT_TRUE(prompts.asked.front().buttons & QMessageBox::NoToAll);
        EXPECT_EQ(prompts.asked.front().escape, QMessageBox::No);
        for (size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(isOld(names[i]), c.kept[i]) << names[i];
        }
        // The gallery's quality of 30 shows in the dialog as 50.
        EXPECT_EQ(quality, 50);
        EXPECT_EQ(comment, "Галерея");
        ExpectDialogKept();
    }
}

TEST_F(GalleryExportWindowTest, CancelledExportLeavesTheFolderAsItWas) {
    Put(out / "SET_01_1_NA.jpg", "old");
    Put(out / "SET.sfv", "old list");
    const auto before = Files(out);
    // Cancel as soon as the progress dialog is there.
    QTimer cancel;
    // A zero-interval timer fires whenever the event loop runs; inside the export that happens
    // once the progress dialog exists, which is then cancelled.
    QObject::connect(&cancel, &QTimer::timeout, [this] {
        if (auto* progress = gallery.findChild<QProgressDialog*>()) {
            progress->cancel();
        }
    });
    cancel.start(0);
    ExportInto(out);
    cancel.stop();
    // Both the old picture and the old list are unchanged, and no new file is left behind.
    EXPECT_EQ(Files(out), before);
    EXPECT_TRUE(prompts.LastText().contains("прервано")) << prompts.LastText().toStdString();
    ExpectDialogKept();
}

TEST_F(GalleryExportWindowTest, FailedExportRestoresTheSaveDialogAndWritesNothing) {
    // The folder does not exist: a critical message is shown, the folder is not created and the
    // dialog settings come back.
    ExportInto(dir / "missing");
    EXPECT_EQ(prompts.asked.back().icon, QMessageBox::Critical);
    EXPECT_FALSE(fs::exists(dir / "missing"));
    ExpectDialogKept();

    // An empty gallery says so rather than doing nothing.
    gallery.Model().Reset();
    Trigger("ActionSaveAllCards");
    EXPECT_TRUE(prompts.LastText().contains("нет карточек"));
}

TEST_F(GalleryExportWindowTest, OneCardAndOnePictureUnderChosenNames) {
    // The click makes place 4 current; the single-card commands save that card.
    QTest::mouseClick(gallery.PlaceImage(4), Qt::LeftButton, {}, {60, 80});
    // Accepts the command's dialog as it stands.
    prompts.dialogWork.push_back([](QDialog&) { return true; });
    prompts.files.push_back({Q(out / "my.jpg")});
    Trigger("ActionSaveCard");
    EXPECT_EQ(prompts.dialogs.back(), FileChoice::SaveCard);
    // The name offered first is the card's standard export name.
    EXPECT_TRUE(prompts.starts.back().endsWith("SET_05_0_4711.jpg"));
    char line[64];
    // SET.txt holds exactly one CRLF line for my.jpg, with the CRC written as 8 upper-case hex
    // digits.
    std::snprintf(line, sizeof line, "my.jpg=%08X\r\n", saveJpg.LastCrc());
    const std::vector<uint8_t> txt = ReadFileBytes(out / "SET.txt", 1 << 20);
    EXPECT_EQ(std::string(txt.begin(), txt.end()), line);
    EXPECT_TRUE(fs::exists(out / "SET.sfv"));

    prompts.files.push_back({Q(out / "pic.bmp")});
    Trigger("ActionSaveSource");
    // The picture save starts in the folder of the last save, under the card's standard name with
    // .bmp.
    EXPECT_EQ(prompts.starts.back(), Q(out / "SET_05_0_4711.bmp"));  // the last save folder
    // The expected bytes are the place's picture written by the same BMP writer.
    WriteBmpFile(dir / "expected.bmp", gallery.Model().Place(4).Picture());
    EXPECT_EQ(ReadFileBytes(out / "pic.bmp", 1 << 20),
              ReadFileBytes(dir / "expected.bmp", 1 << 20));
}

// Every line of a checksum list names a file of the folder with that file's CRC; returns the
// number of lines of each list.
std::vector<int> ExpectListsMatchFiles(const fs::path& folder) {
    std::vector<int> counts;
    for (const char* list : {"SET.sfv", "SET.txt"}) {
        counts.push_back(0);
        const std::vector<uint8_t> bytes = ReadFileBytes(folder / list, 1 << 20);
        std::istringstream lines(std::string(bytes.begin(), bytes.end()));
        for (std::string line; std::getline(lines, line);) {
            // The last space or '=' splits both "name CRC" (.sfv) and "name=CRC" (.txt) lines, so
            // a name containing spaces still splits at its CRC.
            const size_t split = line.find_last_of(" =");
            // Blank lines, lines starting with ';' and lines with no separator are not counted.
            if (line.empty() || line[0] == ';' || split == std::string::npos) {
                continue;
            }
            const std::vector<uint8_t> file =
                ReadFileBytes(folder / line.substr(0, split), 1 << 20);
            char crc[9];
            // zlib's CRC-32 of the file, formatted as the lists write it.
            std::snprintf(crc, sizeof crc, "%08lX",
                          crc32(0, file.data(), static_cast<uInt>(file.size())));
            // Taking only 8 characters after the separator drops the \r that getline leaves on
            // CRLF lines.
            EXPECT_EQ(line.substr(split + 1, 8), crc) << list << ": " << line;
            ++counts.back();
        }
    }
    return counts;
}

// With several cards selected, the selection's commands write only their files, named and made
// as the whole export makes them, and leave lists that match the folder.
TEST_F(GalleryExportWindowTest, TheSelectionsCardsAndPicturesAlone) {
    const fs::path whole = dir / "whole";
    fs::create_directory(whole);
    // A whole export into its own folder gives the reference bytes for each card.
    ExportInto(whole);
    Put(out / "SET_01_1_NA.jpg", "old");
    // The stale list already matches the stale file, so after the export every line must still
    // match a file.
    Put(out / "SET.sfv", "SET_01_1_NA.jpg 3F5DD4E5\r\n");  // the CRC of "old"
    for (const char* action : {"ActionSaveSelectedCards", "ActionSaveSelectedSources"}) {
        // With no selection, both selection commands are disabled.
        EXPECT_FALSE(gallery.Action(action)->isEnabled()) << action;
    }
    QTest::mouseClick(gallery.PlaceImage(1), Qt::LeftButton, {}, {60, 80});
    // A click on place 1 and a shift-click on place 4 select places 1 to 4, which hold cards only
    // at 1 and 4.
    QTest::mouseClick(gallery.PlaceImage(4), Qt::LeftButton, Qt::ShiftModifier, {60, 80});
    ASSERT_TRUE(gallery.Action("ActionSaveSelectedCards")->isEnabled());
    EXPECT_TRUE(gallery.CardMenu()->actions().contains(gallery.Action("ActionSaveSelectedCards")));

    ExportInto(out, "ActionSaveSelectedCards");
    EXPECT_TRUE(prompts.LastText().contains("Записано файлов: 2"))
        << prompts.LastText().toStdString();
    auto files = Files(out);
    // The old NA picture, two new pictures and two lists make 5 files.
    EXPECT_EQ(files.size(), 5u);
    // NA is outside the selection, so it keeps its old bytes.
    EXPECT_EQ(files.at("SET_01_1_NA.jpg"), (std::vector<uint8_t>{'o', 'l', 'd'}));
    for (const char* name : {"SET_02_2_12.jpg", "SET_05_0_4711.jpg"}) {
        EXPECT_EQ(files.at(name), Files(whole).at(name)) << name;
    }
    // SET.sfv keeps the old NA line and gains two (3 lines); SET.txt did not exist, so it holds
    // only the two new lines.
    EXPECT_EQ(ExpectListsMatchFiles(out), (std::vector<int>{3, 2}));
    ExpectDialogKept();

    ExportInto(out, "ActionSaveSelectedSources");
    files = Files(out);
    // The two sources of the selection bring the count from 5 to 7.
    EXPECT_EQ(files.size(), 7u);
    EXPECT_TRUE(files.contains("SET_02_2_12.bmp") && files.contains("SET_05_0_4711.bmp"));

    // A click inside the selection ends it, and the commands with it.
    QTest::mouseClick(gallery.PlaceImage(4), Qt::LeftButton, {}, {60, 80});
    EXPECT_EQ(gallery.SelectedPlaces(), std::vector<int>{4});
    EXPECT_FALSE(gallery.Action("ActionSaveSelectedSources")->isEnabled());
}

// 99 cards under a 5 kB limit: the export keeps the window painting and takes about as long
// as the tool's (both times are printed).
TEST_F(GalleryExportWindowTest, FullGalleryRepaintsWhileItExports) {
    // Fills every place of the gallery.
    for (int i = 0; i < Gallery::kPlaces; ++i) {
        test::PutCard(gallery.Model(), i, std::to_string(1000 + i));
    }
    gallery.Model().Params().SetJpegLimit(1005);
    gallery.Refresh();
    gallery.Model().SaveToFile(dir / "full.pxk");
    int paints = 0;
    struct PaintCounter : QObject {
        int* count;
        explicit PaintCounter(int* c) : count(c) {}
        // Returns false, so each counted event still reaches its widget.
        bool eventFilter(QObject*, QEvent* e) override {
            *count += e->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } counter(&paints);
    // Handles pending events before counting, so paints queued by Refresh are not counted.
    QApplication::processEvents();
    qApp->installEventFilter(&counter);
    const auto start = std::chrono::steady_clock::now();
    ExportInto(out);
    const double window =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    qApp->removeEventFilter(&counter);
    // 99 JPEGs and the two lists make 101 files.
    EXPECT_EQ(Files(out).size(), 101u);
    // At least one paint during the export shows that the event loop kept running.
    EXPECT_GT(paints, 0);

    const fs::path cli = dir / "cli";
    fs::create_directory(cli);
    const auto cliStart = std::chrono::steady_clock::now();
    ASSERT_EQ(test::RunCli("gallery export " + test::Quoted((dir / "full.pxk").string()) + " " +
                           test::Quoted(cli.string()))
                  .status,
              0);
    const double tool =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - cliStart).count();
    // The two times are only printed, never compared; only the files are checked.
    std::printf("99 cards, 5 kB: window %.2f s, kardwerk-cli %.2f s\n", window, tool);
    EXPECT_EQ(Files(out), Files(cli));
}

}  // namespace
}  // namespace kw
