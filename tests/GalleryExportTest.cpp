/*
 * Tests exporting gallery cards as JPEG files into a folder: naming, seeded renumbering, quality
 * and size limit, SFV and TXT checksum lists, and the replace, skip or ask handling of existing
 * files. It also covers cancellation, selections and drags, and exports that run at once or are
 * killed midway. The GalleryExport fixture fills places 0, 1 and 4 of a set named SET and encodes
 * the expected bytes itself with JpegEncoder, so a test passes only when the export writes exactly
 * those bytes. Checksums are recomputed with zlib's crc32.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/FileIo.h"
#include "codecs/BmpCodec.h"
#include "codecs/JpegDecoder.h"
#include "codecs/JpegEncoder.h"
#include "gallery/ExportSummary.h"
#include "gallery/GalleryExport.h"
#include "gallery/GalleryView.h"
#include "tests/GalleryTestSupport.h"
#include "tests/TestSupport.h"

namespace kw {
namespace {

using test::PutCard;

std::vector<uint8_t> Bytes(const std::filesystem::path& path) {
    return ReadFileBytes(path, 1 << 24);
}

// Returns the file's bytes as a std::string so list files can be compared as text.
std::string Text(const std::filesystem::path& path) {
    const auto bytes = Bytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Returns the plan's file names in plan order.
std::vector<std::string> Names(const ExportPlan& plan) {
    std::vector<std::string> names;
    for (const auto& entry : plan.Entries) {
        names.push_back(entry.FileName);
    }
    return names;
}

class GalleryExport : public ::testing::Test {
protected:
    // Places 0, 1 and 4 hold a Rare, a Unique and a default-kind card; their file names show those
    // kinds as 1, 2 and 0.
    void SetUp() override {
        gallery.Params().SetSetName("SET");
        PutCard(gallery, 0, "NA", CardKind::Rare);
        PutCard(gallery, 1, "12", CardKind::Unique);
        PutCard(gallery, 4, "4711");
    }
    ExportResult Export(const ExportControl& control = {}) {
        // Exports into the fixture's temp folder using the fixture's composer.
        return ExportCards(gallery, composer, dir.Path(), control);
    }
    // The card of a place encoded here, as the export should have written it.
    std::vector<uint8_t> Expected(int index, int quality) {
        // Ignores ComposePlace's result, so index must be a used place, or the composer keeps its
        // previous card.
        ComposePlace(composer, gallery, index);
        JpegEncoder writer(&composer.ComposedCard());
        writer.SetQuality(quality);
        writer.SetComment(gallery.Params().Comment());
        return writer.GetJpegStream();
    }

    test::TempDir dir;
    Gallery gallery;
    CardComposer composer;
};

TEST_F(GalleryExport, NamesFollowPlacesWithoutSeed) {
    // Without a seed the two-digit number is the place index + 1, followed by the kind digit and
    // the game number.
    EXPECT_EQ(
        Names(PlanExport(gallery, dir.Path(), ".jpg")),
        (std::vector<std::string>{"SET_01_1_NA.jpg", "SET_02_2_12.jpg", "SET_05_0_4711.jpg"}));
}

TEST_F(GalleryExport, SeededNumbersAreDistinctRepeatableAndFollowTheLastPlace) {
    gallery.Params().SetGeneratorSeed(12345);
    const std::vector<std::string> first = Names(PlanExport(gallery, dir.Path(), ".jpg"));
    std::set<std::string> numbers;
    for (const std::string& name : first) {
        // Characters 4..5 of SET_nn_... are the card's two-digit number.
        const std::string nn = name.substr(4, 2);
        EXPECT_GE(nn, "01");
        EXPECT_LE(nn, "05");
        numbers.insert(nn);
    }
    // The three numbers are distinct and lie within 01..05, because the permutation spans up to
    // the last used place.
    EXPECT_EQ(numbers.size(), 3u);
    // Planning again with the same seed repeats the names.
    EXPECT_EQ(Names(PlanExport(gallery, dir.Path(), ".jpg")), first);

    // A card in place 9 widens the permutation to 1..9: another numbering for the others too.
    PutCard(gallery, 8, "9");
    std::vector<std::string> wider = Names(PlanExport(gallery, dir.Path(), ".jpg"));
    // pop_back drops the last entry so that the remaining three names can be compared with the
    // first plan.
    wider.pop_back();
    EXPECT_NE(wider, first);
}

TEST_F(GalleryExport, WritesEveryCardWithQualityCommentAndLists) {
    gallery.Params().SetJpegQuality(30);  // below the slider's range: 50
    gallery.Params().SetComment("\xCA\xE0\xF0\xF2\xE0");
    gallery.Params().SetCRCSfv(1);
    gallery.Params().SetCRCTxt(1);
    std::vector<int> progress;
    // The progress callback records each percentage and returns true to go on; the ask callback is
    // left empty.
    const ExportResult result = Export({[&](int p) {
                                            progress.push_back(p);
                                            return true;
                                        },
                                        {}});
    ASSERT_EQ(result.Written.size(), 3u);
    ASSERT_FALSE(progress.empty());
    // Progress never goes back and ends at 100.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 100);
    // The SFV list is kSfvHeader followed by 'name CRC' lines, and the TXT list holds 'name=CRC'
    // lines, all ending in CRLF with eight uppercase hex digits.
    std::string sfv = std::string(kSfvHeader) + "\r\n";
    std::string txt;
    for (const ExportedFile& file : result.Written) {
        const std::vector<uint8_t> bytes = Bytes(dir / file.FileName);
        // The quality of 30 is raised to 50, so every file equals an encoding made here at quality
        // 50.
        EXPECT_EQ(bytes, Expected(file.Index, 50)) << file.FileName;
        EXPECT_EQ(file.Crc, crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
        char crc[9];
        std::snprintf(crc, sizeof crc, "%08X", file.Crc);
        sfv += file.FileName + " " + crc + "\r\n";
        txt += file.FileName + "=" + crc + "\r\n";
    }
    EXPECT_EQ(Text(dir / "SET.sfv"), sfv);
    EXPECT_EQ(Text(dir / "SET.txt"), txt);
}

TEST_F(GalleryExport, SizeLimitOnlyAboveOneThousand) {
    gallery.Params().SetJpegQuality(95);
    gallery.Params().SetJpegLimit(12);  // limit off: quality 95
    ExportResult result = Export();
    EXPECT_EQ(Bytes(dir / "SET_05_0_4711.jpg"), Expected(4, 95));

    // Limit 1005 means 5 kB: a file is OverLimit exactly when it is larger than 5*1024 bytes, and
    // a file that fits was re-encoded smaller than at quality 95.
    gallery.Params().SetJpegLimit(1005);
    result = Export();
    for (const ExportedFile& file : result.Written) {
        const size_t size = Bytes(dir / file.FileName).size();
        EXPECT_EQ(file.OverLimit, size > 5 * 1024) << file.FileName;
        if (!file.OverLimit) {
            EXPECT_LT(size, Expected(file.Index, 95).size());
        }
    }
    gallery.Params().SetJpegLimit(1003);  // no card fits in 3 kB even at quality 50
    result = Export();
    for (const ExportedFile& file : result.Written) {
        EXPECT_TRUE(file.OverLimit);
        // When nothing fits, the file is still written at quality 50 and flagged.
        EXPECT_EQ(Bytes(dir / file.FileName), Expected(file.Index, 50));
    }
}

TEST_F(GalleryExport, FilesAreTheSameWhateverTheNumberOfThreads) {
    // Limit 1012 turns on a 12 kB limit, so each file's quality search also runs under several
    // threads.
    gallery.Params().SetJpegLimit(1012);
    for (int i = 10; i < 40; ++i) {
        PutCard(gallery, i, std::to_string(i), static_cast<CardKind>(i % 3));
    }
    test::TempDir other;
    // The third control field is the thread count: one thread writes into one folder, seven into
    // the other.
    const ExportResult one = ExportCards(gallery, composer, other.Path(), {{}, {}, 1});
    const ExportResult many = ExportCards(gallery, composer, dir.Path(), {{}, {}, 7});
    // The count is 33: the fixture's 3 cards plus 30 more in places 10..39.
    ASSERT_EQ(one.Written.size(), 33u);
    ASSERT_EQ(many.Written.size(), 33u);
    for (size_t i = 0; i < one.Written.size(); ++i) {
        // Written lists the files in the same order whatever the thread count.
        EXPECT_EQ(one.Written[i].FileName, many.Written[i].FileName);
        EXPECT_EQ(one.Written[i].Crc, many.Written[i].Crc) << one.Written[i].FileName;
    }
    std::set<uint32_t> crcs;
    for (const ExportedFile& file : many.Written) {
        crcs.insert(file.Crc);
    }
    EXPECT_EQ(crcs.size(), 33u);  // every card its own file
}

TEST_F(GalleryExport, ExistingFilesAreReplacedSkippedOrAsked) {
    gallery.Params().SetCRCSfv(1);
    gallery.Params().SetCRCTxt(1);
    // Placeholder files under all three planned names make every card collide.
    for (const std::string name : {"SET_01_1_NA.jpg", "SET_02_2_12.jpg", "SET_05_0_4711.jpg"}) {
        WriteFileAtomically(dir / name, std::vector<uint8_t>{1, 2, 3});
    }
    gallery.Params().SetReplaceMode(FileReplaceMode::Skip);
    ExportResult result = Export();
    // Skip writes no card and keeps the placeholders, but still writes the lists: the SFV with
    // only its header line and the TXT empty.
    EXPECT_TRUE(result.Written.empty());
    EXPECT_EQ(result.Skipped.size(), 3u);
    EXPECT_EQ(Bytes(dir / "SET_02_2_12.jpg"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(Text(dir / "SET.sfv"), std::string(kSfvHeader) + "\r\n");
    EXPECT_EQ(Text(dir / "SET.txt"), "");

    gallery.Params().SetReplaceMode(FileReplaceMode::Ask);
    std::vector<std::string> asked;
    // The ask callback receives each colliding name and returns whether to replace it; only
    // SET_02_2_12.jpg is replaced.
    result = Export({{}, [&](const std::string& name) {
                         asked.push_back(name);
                         return name == "SET_02_2_12.jpg";
                     }});
    EXPECT_EQ(asked.size(), 3u);
    ASSERT_EQ(result.Written.size(), 1u);
    // The replaced file equals an encoding at quality 85, the fixture's export quality.
    EXPECT_EQ(Bytes(dir / "SET_02_2_12.jpg"), Expected(1, 85));
    EXPECT_EQ(Bytes(dir / "SET_01_1_NA.jpg"), (std::vector<uint8_t>{1, 2, 3}));

    gallery.Params().SetReplaceMode(FileReplaceMode::Replace);
    EXPECT_EQ(Export().Written.size(), 3u);
}

TEST_F(GalleryExport, DeletedCardLeavesBothLists) {
    gallery.Params().SetCRCSfv(1);
    gallery.Params().SetCRCTxt(1);
    Export();
    // The second export, with place 1 emptied, rewrites both lists without SET_02's line while
    // keeping the other cards.
    gallery.Place(1).Clear();
    Export();
    for (const char* list : {"SET.sfv", "SET.txt"}) {
        const std::string text = Text(dir / list);
        EXPECT_EQ(text.find("SET_02"), std::string::npos) << list;
        EXPECT_NE(text.find("SET_05_0_4711.jpg"), std::string::npos) << list;
    }
}

TEST_F(GalleryExport, NoListsWithoutSetNameNorAfterCancel) {
    gallery.Params().SetCRCSfv(1);
    gallery.Params().SetCRCTxt(1);
    gallery.Params().SetReplaceMode(FileReplaceMode::Replace);
    const std::vector<uint8_t> old{'o', 'l', 'd'};
    WriteFileAtomically(dir / "SET_02_2_12.jpg", old);
    WriteFileAtomically(dir / "SET.txt", old);
    // Cancelled once the files are written but before they take their names.
    EXPECT_THROW(Export({[](int percent) { return percent < 100; }, {}}), Cancelled);
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        files.insert(entry.path().filename().string());
    }
    EXPECT_EQ(files, (std::set<std::string>{"SET_02_2_12.jpg", "SET.txt"}));
    EXPECT_EQ(Bytes(dir / "SET_02_2_12.jpg"), old);
    EXPECT_EQ(Bytes(dir / "SET.txt"), old);
    // The folder is emptied before the next export.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        std::filesystem::remove(entry.path());
    }

    // With an empty set name the files start with '_' and no lists are made, leaving just the
    // three card files.
    gallery.Params().SetSetName("");
    EXPECT_TRUE(Export().Lists.empty());
    EXPECT_TRUE(std::filesystem::exists(dir / "_05_0_4711.jpg"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 3);
}

TEST_F(GalleryExport, ReplacedFilesKeepTheirModeAndLinksAreWrittenThrough) {
    namespace fs = std::filesystem;
    gallery.Params().SetReplaceMode(FileReplaceMode::Replace);
    const std::vector<uint8_t> old{'o', 'l', 'd'};
    WriteFileAtomically(dir / "SET_01_1_NA.jpg", old);
    // The replaced file must keep this owner-only mode rather than take default permissions.
    fs::permissions(dir / "SET_01_1_NA.jpg", fs::perms::owner_read | fs::perms::owner_write);
    test::TempDir elsewhere;
    WriteFileAtomically(elsewhere / "target.jpg", old);
    // With a symlink under a card's name, the export writes into the link's target and the link
    // stays a link.
    fs::create_symlink(elsewhere / "target.jpg", dir / "SET_02_2_12.jpg");
    Export();
    EXPECT_EQ(fs::status(dir / "SET_01_1_NA.jpg").permissions(),
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_NE(Bytes(dir / "SET_01_1_NA.jpg"), old);
    EXPECT_TRUE(fs::is_symlink(dir / "SET_02_2_12.jpg"));
    // ExportQuality gives the quality the export uses for this gallery.
    EXPECT_EQ(Bytes(elsewhere / "target.jpg"), Expected(1, ExportQuality(gallery)));
}

TEST(ExportSummary, CountsFilesAndNamesOversizedCardsAndCleanedNames) {
    ExportResult result;
    result.Written = {{0, "XY_01_0_NA.jpg", 0, 9000, true}, {4, "XY_05_0_A.jpg", 0, 4000, false}};
    result.Skipped = {"XY_02_0_1.jpg"};
    result.Plan.SetName = "XY";
    result.Plan.SetNameChanged = true;
    result.Plan.GameNumbersChanged = {4};
    result.Lists = {"/out/XY.sfv"};
    // With a limit of 5, only OverLimit card 01 is named as too big; GameNumbersChanged index 4
    // shows one-based as 05, and each list is shown by file name only.
    EXPECT_EQ(ExportSummaryText(result, 5),
              "Записано файлов: 2\nПропущено (файл уже есть): 1"
              "\nБольше 5 КБ даже при качестве 50: карточки 01"
              "\nНазвание сета в именах файлов: \"XY\" (недопустимые символы убраны)"
              "\nНомера игр сокращены до допустимых символов: карточки 05\nСписок: XY.sfv");
    // An empty result gives only the two count lines.
    EXPECT_EQ(ExportSummaryText({}, 0), "Записано файлов: 0\nПропущено (файл уже есть): 0");
}

TEST_F(GalleryExport, NamesFromAForeignFileStayInsideTheFolder) {
    test::TempDir inside;
    // A set name with path parts keeps only its letters, uppercased, so ../../x/y becomes XY.
    gallery.Params().SetSetName("../../x/y");
    // Everything but the letter is dropped from the game number and the letter is uppercased,
    // leaving A.
    gallery.Place(1).Data().SetGameNumber("a/..\x01\xC0");
    gallery.Params().SetCRCSfv(1);
    const ExportResult result = ExportCards(gallery, composer, inside.Path(), {});
    EXPECT_EQ(result.Plan.SetName, "XY");
    EXPECT_TRUE(result.Plan.SetNameChanged);
    // GameNumbersChanged holds place indices: 1 here.
    EXPECT_EQ(result.Plan.GameNumbersChanged, std::vector<int>{1});
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(inside.Path())) {
        files.insert(entry.path().filename().string());
    }
    // Exactly these four files exist, so nothing was written outside the folder.
    EXPECT_EQ(files, (std::set<std::string>{"XY_01_1_NA.jpg", "XY_02_2_A.jpg", "XY_05_0_4711.jpg",
                                            "XY.sfv"}));
}

TEST_F(GalleryExport, SourcesKeepTheirPixelFormat) {
    Bitmap24 picture = test::MakeCardPicture(126, 168, 9);
    BmpFormat format;
    format.bitsPerPixel = 32;
    picture.SetFormat(format);
    // Place(picture) gives place 4 a 32-bit picture.
    gallery.Place(4).Place(picture);
    gallery.Params().SetCRCSfv(1);
    // Source export writes each picture as a BMP in its own pixel format and makes no list, even
    // with CRCSfv set.
    const ExportResult result = ExportSources(gallery, dir.Path(), {});
    EXPECT_EQ(result.Written.size(), 3u);
    EXPECT_TRUE(result.Lists.empty());
    const Bitmap24 back = ReadBmpFile(dir / "SET_05_0_4711.bmp");
    EXPECT_TRUE(back.SamePixels(picture));
    EXPECT_EQ(back.Format().bitsPerPixel, 32);
    EXPECT_FALSE(std::filesystem::exists(dir / "SET.sfv"));
}

// Every line of the SFV list names a file of the folder with that file's CRC.
void ExpectListMatchesFiles(const std::filesystem::path& folder) {
    std::istringstream lines(Text(folder / "SET.sfv"));
    int checked = 0;
    for (std::string line; std::getline(lines, line);) {
        // Blank lines and lines beginning with ';' are skipped.
        if (line.empty() || line[0] == ';') {
            continue;
        }
        const size_t space = line.find(' ');
        // The file name is everything before the first space.
        const std::vector<uint8_t> bytes = Bytes(folder / line.substr(0, space));
        char crc[9];
        std::snprintf(crc, sizeof crc, "%08lX",
                      crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
        // Only the eight hex digits after the space are compared, so the trailing \r that getline
        // leaves is ignored.
        EXPECT_EQ(line.substr(space + 1, 8), crc) << line;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// Two exports into one folder used to share their staged files' names: one reported success for
// a folder whose list did not match its files, the other failed naming a hidden file.
TEST_F(GalleryExport, ExportsIntoOneFolderAtOnceLeaveListsThatMatchTheFiles) {
    Gallery other;
    // Both galleries use the same names and Replace, but other's comment gives different bytes, so
    // each round has two writers racing over every file.
    for (Gallery* g : {&gallery, &other}) {
        g->Params().SetSetName("SET");
        g->Params().SetCRCSfv(1);
        g->Params().SetReplaceMode(FileReplaceMode::Replace);
    }
    other.Params().SetComment("other");  // the same names, other bytes
    for (int i = 0; i < 30; ++i) {
        PutCard(gallery, i, "A" + std::to_string(i));
        PutCard(other, i, "A" + std::to_string(i));
    }
    for (int round = 0; round < 3; ++round) {
        std::string errors[2];
        // The second export runs on its own thread with its own composer, leaving the fixture's
        // composer to the main thread.
        std::thread second([&] {
            CardComposer own;
            errors[1] = test::ErrorOf([&] { ExportCards(other, own, dir.Path(), {}); });
        });
        errors[0] = test::ErrorOf([&] { Export(); });
        second.join();
        // Both exports must succeed, and the list must match whichever files won.
        EXPECT_EQ(errors[0], "(no error)");
        EXPECT_EQ(errors[1], "(no error)");
        ExpectListMatchesFiles(dir.Path());
    }
}

// A killed export left its staged files for good, and a staged name longer than its target's
// could not be made.
TEST_F(GalleryExport, WhatAKilledExportLeftGoesAndLongTargetsAreWritten) {
    namespace fs = std::filesystem;
    // The export runs in a forked child that SIGKILLs itself at the first progress above 0,
    // leaving behind whatever it had staged.
    const pid_t child = ::fork();
    if (child == 0) {
        ExportControl control;
        control.OnProgress = [](int percent) {
            if (percent > 0) {
                ::raise(SIGKILL);
            }
            return true;
        };
        control.Threads = 1;
        Export(control);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::vector<fs::path> left;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        left.push_back(entry.path());
        // The leftovers, and below the planted part file, are backdated a minute before the next
        // export, which must remove them all.
        fs::last_write_time(entry.path(),
                            fs::last_write_time(entry.path()) - std::chrono::minutes(1));
    }
    ASSERT_FALSE(left.empty());
    // A staged file in the '.<name>.kardwerk-part' form, for a name this gallery does not plan.
    std::ofstream(dir / ".SET_09_0_9.jpg.kardwerk-part") << "left by an older export";
    fs::last_write_time(dir / ".SET_09_0_9.jpg.kardwerk-part",
                        fs::file_time_type::clock::now() - std::chrono::minutes(1));

    test::TempDir elsewhere;
    // The target name is 248 bytes, so '.' + name + '.kardwerk-part' would be 263 bytes, beyond
    // the common 255-byte name limit.
    const std::string longName = std::string(244, 'x') + ".jpg";
    fs::create_symlink(elsewhere / longName, dir / "SET_05_0_4711.jpg");
    ASSERT_EQ(Export().Written.size(), 3u);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        names.insert(entry.path().filename().string());
    }
    // Only the three card names remain: no part files are left, and the link stays under its own
    // name.
    EXPECT_EQ(names,
              (std::set<std::string>{"SET_01_1_NA.jpg", "SET_02_2_12.jpg", "SET_05_0_4711.jpg"}));
    // The long target receives the card's bytes through the link.
    EXPECT_EQ(Bytes(elsewhere / longName), Expected(4, ExportQuality(gallery)));
}

// A file that appears under a card's name while the export runs is not replaced when the
// gallery keeps existing files; the card counts as skipped and gets no list line.
TEST_F(GalleryExport, AFileMadeMeanwhileIsKeptWhenExistingFilesAre) {
    gallery.Params().SetReplaceMode(FileReplaceMode::Skip);
    gallery.Params().SetCRCSfv(1);
    const std::vector<uint8_t> theirs{'t', 'h', 'e', 'i', 'r', 's'};
    ExportControl control;
    // The file appears only once progress reports 100, so it was not there when the export began.
    control.OnProgress = [&](int percent) {
        if (percent == 100) {
            WriteFileAtomically(dir / "SET_02_2_12.jpg", theirs);
        }
        return true;
    };
    const ExportResult result = Export(control);
    EXPECT_EQ(result.Written.size(), 2u);
    // The card counts as skipped, its file stays untouched and the SFV gets no line for it.
    EXPECT_EQ(result.Skipped, std::vector<std::string>{"SET_02_2_12.jpg"});
    EXPECT_EQ(Bytes(dir / "SET_02_2_12.jpg"), theirs);
    EXPECT_EQ(Text(dir / "SET.sfv").find("SET_02"), std::string::npos);
}

// A selection's export and a drag's files are the whole export's files, named as it names them
// (the seed's numbers depend on the last used place); a free place chosen is left out. The
// selection's lists gain only its lines and still match the folder; the drag's folder gets no
// list, and a second drag replaces its files.
TEST_F(GalleryExport, ChosenPlacesGetTheWholeExportsFiles) {
    namespace fs = std::filesystem;
    gallery.Params().SetGeneratorSeed(777);
    // Limit 1006 means a 6 kB limit.
    gallery.Params().SetJpegLimit(1006);
    gallery.Params().SetComment("chosen");
    gallery.Params().SetCRCSfv(1);
    gallery.Params().SetCRCTxt(1);
    const ExportResult whole = Export();
    // Finds a place's file in the whole export by place index and returns its bytes, or an empty
    // vector if the place was not written.
    const auto wholeBytes = [&](int index) {
        for (const ExportedFile& file : whole.Written) {
            if (file.Index == index) {
                return Bytes(dir / file.FileName);
            }
        }
        return std::vector<uint8_t>{};
    };

    // A card exported before into the selection's folder keeps its file and its list line.
    test::TempDir part;
    const std::string first = whole.Written.front().FileName;
    const std::vector<uint8_t> before{'k', 'e', 'p', 't'};
    // A file with other bytes goes under the whole export's first name, with a one-line SFV for
    // it, and the selection's export must keep both.
    WriteFileAtomically(part / first, before);
    char line[64];
    std::snprintf(line, sizeof line, "%s %08lX\r\n", first.c_str(),
                  crc32(0, before.data(), static_cast<uInt>(before.size())));
    WriteFileAtomically(part / "SET.sfv", {reinterpret_cast<const uint8_t*>(line), strlen(line)});
    ExportControl control;
    // The places are out of order and include free place 2, which is left out, so two files are
    // written.
    control.Places = std::vector<int>{4, 2, 1};
    const ExportResult chosen = ExportCards(gallery, composer, part.Path(), control);
    ASSERT_EQ(chosen.Written.size(), 2u);
    for (const ExportedFile& file : chosen.Written) {
        EXPECT_EQ(Bytes(part / file.FileName), wholeBytes(file.Index)) << file.FileName;
        EXPECT_TRUE(fs::exists(dir / file.FileName)) << file.FileName;
    }
    // Five entries: the kept file, the two card files and both lists.
    EXPECT_EQ(std::distance(fs::directory_iterator(part.Path()), {}), 5);
    EXPECT_EQ(Bytes(part / first), before);
    EXPECT_NE(Text(part / "SET.sfv").find(line), std::string::npos);
    ExpectListMatchesFiles(part.Path());
    const std::string txt = Text(part / "SET.txt");
    // The TXT list did not exist before, so it holds just the two chosen cards' lines.
    EXPECT_EQ(std::count(txt.begin(), txt.end(), '\n'), 2) << txt;

    test::TempDir drag;
    // Dragging places 4, 3 (free) and 0 writes two files, returned in place order (0 before 4),
    // with no lists.
    const std::vector<fs::path> files = WriteCardFiles(gallery, composer, drag.Path(), {4, 3, 0});
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].parent_path(), drag.Path());
    EXPECT_EQ(Bytes(files[0]), wholeBytes(0));
    EXPECT_EQ(Bytes(files[1]), wholeBytes(4));
    EXPECT_EQ(std::distance(fs::directory_iterator(drag.Path()), {}), 2);
    // Changing the game name changes the composed card; a second drag returns the same path and
    // overwrites its file.
    gallery.Place(4).Data().SetGameName("Other");
    EXPECT_EQ(WriteCardFiles(gallery, composer, drag.Path(), {4}), std::vector<fs::path>{files[1]});
    EXPECT_NE(Bytes(files[1]), wholeBytes(4));
}

}  // namespace
}  // namespace kw
