/*
 * Implements the "export" and "verify" subcommands of "gallery". Export loads the gallery, checks
 * the target folder, and lets --replace, --skip or --ask override the stored replace mode of the
 * loaded copy. It then plans the file names and warns about names that had to be shortened. With
 * --dry-run it only prints the plan; otherwise it writes the cards as JPEG, or the bare pictures
 * as BMP, and reports each written file, each skipped one and each checksum list. Verify re-reads
 * an SFV list and recomputes each named file's CRC-32 with zlib, raising kw::Error after the
 * report when anything fails.
 */
#include <zlib.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "base/Cp1251.h"
#include "base/Error.h"
#include "base/FileIo.h"
#include "base/SystemErrorText.h"
#include "card/CardComposer.h"
#include "cli/GalleryCommand.h"
#include "cli/GalleryCommandSupport.h"
#include "gallery/GalleryExport.h"

namespace kw::cli {
namespace {

namespace fs = std::filesystem;

// CLI11 fills these fields during parsing and RunExport reads them afterwards; the struct is held
// through a shared_ptr so the bound references stay valid until the callback runs.
struct ExportOptions {
    std::string file, folder;
    bool sources = false, replace = false, skip = false, ask = false, dryRun = false;
};

// The "ask" mode on the terminal: the question on standard error, the answer from standard
// input; anything but yes (also the end of input) keeps the file.
bool AskOnTerminal(const std::string& fileName) {
    // The prompt goes to standard error so that standard output keeps only the list of files. The
    // answer must match exactly: " y" with a leading space or "Yes" keeps the file.
    std::fprintf(stderr, "Файл \"%s\" уже есть в указанной папке... Заменить? [y/N] ",
                 fileName.c_str());
    std::string answer;
    if (!std::getline(std::cin, answer)) {
        return false;
    }
    return answer == "y" || answer == "Y" || answer == "yes" || answer == "д" || answer == "да";
}

// Only reports what PlanExport adjusted and changes nothing. Gallery text is stored as
// Windows-1251 and is converted to UTF-8 before printing.
void WarnAboutNames(const Gallery& gallery, const ExportPlan& plan) {
    if (plan.SetNameChanged) {
        std::fprintf(stderr,
                     "kardwerk-cli: название сета \"%s\" недопустимо в имени файла; "
                     "используется \"%s\"\n",
                     cp1251::ToUtf8(gallery.Params().SetName()).c_str(), plan.SetName.c_str());
    }
    for (const int index : plan.GameNumbersChanged) {
        std::fprintf(stderr,
                     "kardwerk-cli: номер игры карточки %s \"%s\" сокращён до допустимых "
                     "символов\n",
                     PlaceNumber(index).c_str(),
                     cp1251::ToUtf8(gallery.Place(index).Data().GameNumber()).c_str());
    }
}

void PrintDryRun(const Gallery& gallery, const ExportPlan& plan, const fs::path& folder,
                 bool sources) {
    // The mode only picks the verb for files that already exist: Replace prints заменить, Ask
    // prints спросить, and any other value prints пропустить. A file not yet present is always
    // записать.
    const uint8_t mode = gallery.Params().ReplaceMode();
    for (const ExportEntry& entry : plan.Entries) {
        const char* action = !entry.Exists ? "записать"
                             : mode == static_cast<uint8_t>(FileReplaceMode::Replace) ? "заменить"
                             : mode == static_cast<uint8_t>(FileReplaceMode::Ask) ? "спросить"
                                                                                  : "пропустить";
        std::printf("%s %s\n", action, entry.FileName.c_str());
    }
    const GalleryParams& p = gallery.Params();
    // Checksum lists are announced only for card exports with a non-empty set name, because the
    // list file is named after the set. For example, set name SQ, folder out and SFV on give
    // "список out/SQ.sfv".
    if (sources || plan.SetName.empty()) {
        return;
    }
    for (const auto& [on, extension] :
         {std::pair(p.CRCSfv() == 1, ".sfv"), std::pair(p.CRCTxt() == 1, ".txt")}) {
        if (on) {
            std::printf("список %s\n", (folder / (plan.SetName + extension)).string().c_str());
        }
    }
}

// A missing folder and a file in the folder's place are told apart: either way nothing is written.
void CheckExportFolder(const fs::path& folder) {
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (status.type() == fs::file_type::directory) {
        return;
    }
    // This is tested before ec, so a missing folder gets this message whatever error code status
    // leaves behind.
    if (status.type() == fs::file_type::not_found) {
        throw Error("Папка \"" + folder.string() + "\" не найдена");
    }
    if (ec) {
        throw Error("Папка \"" + folder.string() + "\" недоступна: " + SystemErrorText(ec.value()));
    }
    // Reached when status succeeded but found something other than a folder, such as a regular
    // file with that name.
    throw Error("\"" + folder.string() + "\" не является папкой");
}

void RunExport(const ExportOptions& o) {
    Gallery gallery = LoadGallery(o.file);
    const fs::path folder = o.folder;
    CheckExportFolder(folder);
    GalleryParams& p = gallery.Params();
    // A command-line flag overrides the stored replace mode only in this loaded copy; the gallery
    // file is not saved here. The three flags exclude each other at parse time, so at most one of
    // them is set.
    if (o.replace || o.skip || o.ask) {
        p.SetReplaceMode(o.replace ? FileReplaceMode::Replace
                         : o.skip  ? FileReplaceMode::Skip
                                   : FileReplaceMode::Ask);
    }
    // The extension shapes the planned names: .bmp for the bare pictures, .jpg for composed cards.
    const ExportPlan plan = PlanExport(gallery, folder, o.sources ? ".bmp" : ".jpg");
    WarnAboutNames(gallery, plan);
    // A dry run stops after planning, so nothing is written and AskOnTerminal is never called.
    if (o.dryRun) {
        PrintDryRun(gallery, plan, folder, o.sources);
        return;
    }
    ExportControl control;
    // Hands the terminal prompt to the export code as its replace question.
    control.AskReplace = AskOnTerminal;
    ExportResult result;
    if (o.sources) {
        result = ExportSources(gallery, folder, control);
    } else {
        CardComposer composer;
        result = ExportCards(gallery, composer, folder, control);
    }
    for (const ExportedFile& file : result.Written) {
        if (o.sources) {
            std::printf("%s\n", file.FileName.c_str());
        } else {
            // %08X pads the CRC to eight upper-case hex digits, so 0x1A2B prints as 00001A2B.
            std::printf("%s %08X\n", file.FileName.c_str(), file.Crc);
        }
        if (file.OverLimit) {
            std::fprintf(stderr,
                         "kardwerk-cli: %s: %zu байт, больше предела %d КБ даже при качестве 50\n",
                         file.FileName.c_str(), file.Bytes, p.LimitKb());
        }
    }
    for (const std::string& name : result.Skipped) {
        std::printf("пропущен %s\n", name.c_str());
    }
    for (const fs::path& list : result.Lists) {
        std::printf("список %s\n", list.string().c_str());
    }
}

// Checks every file an SFV list names, in the list's folder; throws kw::Error after the
// report when any is missing or differs.
void VerifySfv(const fs::path& sfv) {
    // Reads the whole list at once. The value 16u << 20 is 16,777,216 bytes; each checked file
    // below is read with 256u << 20, which is 268,435,456.
    const std::vector<uint8_t> bytes = ReadFileBytes(sfv, 16u << 20);
    const std::string text(bytes.begin(), bytes.end());
    int checked = 0, failed = 0;
    size_t start = 0;
    // Splits on LF and then drops a trailing CR, so lists with either line ending parse alike.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end;
        std::string line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.empty() || line[0] == ';') {
            continue;
        }
        // This is counted before validation, so malformed lines and refused names count toward
        // both checked and failed.
        ++checked;
        // The last space splits the name from the checksum, so names containing spaces survive:
        // "SQ 01.jpg 1A2B3C4D" gives the name "SQ 01.jpg" and the checksum "1A2B3C4D". A line
        // without any space yields an empty checksum and is reported as an invalid line.
        const size_t space = line.rfind(' ');
        const std::string name = space == std::string::npos ? line : line.substr(0, space);
        const std::string crcText = space == std::string::npos ? "" : line.substr(space + 1);
        if (crcText.size() != 8 ||
            crcText.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            std::printf("НЕВЕРНАЯ СТРОКА %s\n", line.c_str());
            ++failed;
            continue;
        }
        // Exactly eight hex digits were checked above, so stoul cannot throw here and the value is
        // at most 0xFFFFFFFF.
        const unsigned long expected = std::stoul(crcText, nullptr, 16);
        // Names that are empty, contain '/', or are "." or ".." are refused, so each checked file
        // is looked up directly in the list's folder.
        if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
            std::printf("НЕДОПУСТИМОЕ ИМЯ %s\n", name.c_str());
            ++failed;
            continue;
        }
        const fs::path file = sfv.parent_path() / name;
        std::error_code ec;
        // Anything but a regular file, including a path whose status cannot be read, counts as
        // missing.
        if (!fs::is_regular_file(file, ec)) {
            std::printf("НЕТ ФАЙЛА %s\n", name.c_str());
            ++failed;
            continue;
        }
        const std::vector<uint8_t> data = ReadFileBytes(file, 256u << 20);
        // An initial value of 0 makes crc32_z compute the plain CRC-32 of the whole buffer, which
        // can be compared directly with the list's value.
        const unsigned long crc = crc32_z(0L, data.data(), data.size());
        std::printf("%s %s\n", crc == expected ? "OK" : "ОШИБКА", name.c_str());
        failed += crc == expected ? 0 : 1;
    }
    // Every line is reported before the error is raised, so the user sees all failures at once.
    if (failed > 0) {
        throw Error("проверка не пройдена: " + std::to_string(failed) + " из " +
                    std::to_string(checked));
    }
}

}  // namespace

// CLI11 binds to o->file and the other fields by reference; the shared_ptr captured by the
// callback keeps them alive after this function returns.
void RegisterGalleryExportCommands(CLI::App* gallery) {
    auto o = std::make_shared<ExportOptions>();
    CLI::App* cmd = gallery->add_subcommand(
        "export", "Write every card as SET_NN_T_GAME.jpg with the checksum lists into a folder");
    cmd->add_option("FILE", o->file, "Gallery file (.pxk)")->required();
    cmd->add_option("DIR", o->folder, "Existing folder for the files")->required();
    cmd->add_flag("--sources", o->sources,
                  "Write the bare pictures as BMP files in their own pixel format instead");
    CLI::Option* replace = cmd->add_flag("--replace", o->replace, "Replace existing files");
    CLI::Option* skip = cmd->add_flag("--skip", o->skip, "Keep existing files");
    CLI::Option* ask = cmd->add_flag("--ask", o->ask, "Ask on the terminal for each existing file");
    // CLI11 rejects any two of --replace, --skip and --ask given together as a usage error.
    replace->excludes(skip)->excludes(ask);
    skip->excludes(ask);
    cmd->add_flag("--dry-run", o->dryRun,
                  "Only list the files it would write, replace, skip or ask about");
    cmd->callback([o] { RunExport(*o); });

    auto sfv = std::make_shared<std::string>();
    CLI::App* verify = gallery->add_subcommand(
        "verify", "Check the CRC-32 of every file an SFV list names (exit 1 on any mismatch)");
    verify->add_option("SFV", *sfv, "The list, DIR/SET.sfv")->required();
    verify->callback([sfv] { VerifySfv(*sfv); });
}

}  // namespace kw::cli
