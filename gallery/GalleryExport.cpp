#include "gallery/GalleryExport.h"

#include <zlib.h>

#include <algorithm>
#include <thread>

#include "base/FileLock.h"
#include "card/CardNaming.h"
#include "codecs/BmpCodec.h"
#include "codecs/JpegEncoder.h"
#include "gallery/GalleryView.h"
#include "gallery/StagedFiles.h"

namespace kw {
namespace {

bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// A file absent when the export was planned is written. For an existing file the replace mode
// decides: Replace writes it, Ask defers to control.AskReplace (an unset callback counts as no),
// and any other mode value skips it.
bool ShouldWrite(const Gallery& gallery, const ExportEntry& entry, const ExportControl& control) {
    if (!entry.Exists) {
        return true;
    }
    switch (gallery.Params().ReplaceMode()) {
        case static_cast<uint8_t>(FileReplaceMode::Replace):
            return true;
        case static_cast<uint8_t>(FileReplaceMode::Ask):
            return control.AskReplace && control.AskReplace(entry.FileName);
        default:
            return false;
    }
}

// An absent selection chooses every place. A present one matches by index, so the index of a free
// place never meets a planned entry, and a repeated index has no further effect.
bool Chosen(const std::optional<std::vector<int>>& places, int index) {
    return !places || std::find(places->begin(), places->end(), index) != places->end();
}

// Plans the export and settles, in place order, which files are written; the rest are
// skipped and get no list line.
ExportResult Decide(const Gallery& gallery, const std::filesystem::path& folder,
                    std::string_view extension, const ExportControl& control,
                    std::vector<ExportEntry>& todo) {
    ExportResult result;
    result.Plan = PlanExport(gallery, folder, extension);
    for (const ExportEntry& entry : result.Plan.Entries) {
        if (!Chosen(control.Places, entry.Index)) {
            continue;
        }
        // AskReplace runs here, on the calling thread, once for each chosen existing file, before
        // any encoding starts.
        if (ShouldWrite(gallery, entry, control)) {
            todo.push_back(entry);
        } else {
            result.Skipped.push_back(entry.FileName);
        }
    }
    return result;
}

// Runs write(i) for every i of 0 .. count - 1 on several threads. Each file costs a wait for
// the disk (the safe write flushes it), so more threads than cores still pay off.
void WriteAll(size_t count, const ExportControl& control,
              const std::function<void(size_t)>& write) {
    TaskControl task;
    task.OnProgress = control.OnProgress;
    // Example: with Threads 0 and 4 hardware threads, 2*4 = 8 and max(8, 8) gives 8; with 12
    // hardware threads it gives 24. The floor of 8 also applies when hardware_concurrency reports
    // 0.
    task.Threads = control.Threads > 0
                       ? control.Threads
                       : std::max(8, 2 * static_cast<int>(std::thread::hardware_concurrency()));
    // The callback receives half-open index ranges [begin, end) and calls write for each index in
    // them.
    ParallelRows(static_cast<int>(count), &task, [&write](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            write(static_cast<size_t>(i));
        }
    });
}

// A file that did not exist when the export was planned replaces nothing unless the gallery
// replaces existing files: one that another program made meanwhile stays.
std::vector<StagedName> StagedNames(const Gallery& gallery, const std::vector<ExportEntry>& todo) {
    const bool replaceAll =
        gallery.Params().ReplaceMode() == static_cast<uint8_t>(FileReplaceMode::Replace);
    std::vector<StagedName> names;
    names.reserve(todo.size());
    for (const ExportEntry& entry : todo) {
        names.push_back({entry.FileName, replaceAll || entry.Exists});
    }
    return names;
}

// Names the staged files; files whose names were taken meanwhile move to the skipped ones. The
// caller holds the folder's lock from here until its lists are written, so that two exports
// into one folder give it their files and lists one after the other, never mixed.
void CommitStaged(StagedFiles& staged, ExportResult& result) {
    std::vector<size_t> dropped = staged.Commit();
    for (auto i = dropped.rbegin(); i != dropped.rend(); ++i) {
        result.Skipped.push_back(result.Written[*i].FileName);
        result.Written.erase(result.Written.begin() + static_cast<std::ptrdiff_t>(*i));
    }
}

// Composes the cards to do and writes them staged, as the export encodes them.
void WriteCards(const Gallery& gallery, CardComposer& composer,
                const std::vector<ExportEntry>& todo, const ExportControl& control,
                StagedFiles& staged, ExportResult& result) {
    // The window's composer composes on this thread; the threads only encode and write.
    std::vector<Bitmap24> cards;
    // Every card is composed before any thread starts, so memory holds one Bitmap24 for each file
    // to write.
    cards.reserve(todo.size());
    for (const ExportEntry& entry : todo) {
        ComposePlace(composer, gallery, entry.Index);
        cards.push_back(composer.ComposedCard());
    }
    const int limitKb = gallery.Params().LimitKb();
    const std::string comment = gallery.Params().Comment();
    // Written is sized up front, so each thread only assigns its own element i and no thread
    // resizes the vector.
    result.Written.resize(todo.size());
    WriteAll(todo.size(), control, [&](size_t i) {
        // A fresh encoder for each file keeps encoder state out of what the threads share.
        JpegEncoder writer;
        const std::vector<uint8_t>& bytes =
            EncodeCardJpeg(writer, cards[i], comment, ExportQuality(gallery), limitKb);
        staged.Write(i, bytes);
        ExportedFile& file = result.Written[i];
        file = {todo[i].Index, todo[i].FileName, 0, bytes.size(), false};
        // A crc32_z call seeded with 0 gives the standard CRC-32 that the SFV and TXT lines carry.
        file.Crc = static_cast<uint32_t>(crc32_z(0L, bytes.data(), bytes.size()));
        // Example: limitKb 16 gives a limit of 16384 bytes, so a 16385-byte file is flagged; a
        // limitKb of 0 turns the check off.
        file.OverLimit = limitKb > 0 && file.Bytes > static_cast<size_t>(limitKb) * 1024;
    });
}

}  // namespace

ExportPlan PlanExport(const Gallery& gallery, const std::filesystem::path& folder,
                      std::string_view extension) {
    ExportPlan plan;
    const GalleryParams& params = gallery.Params();
    // The set name is reduced once here and then reused in every file name and in both list names.
    plan.SetName = SanitizeCode(params.SetName());
    plan.SetNameChanged = plan.SetName != params.SetName();
    const int lastUsed = gallery.LastUsedIndex();
    // Only places up to LastUsedIndex are visited; lastUsed is also handed to MakeCardFileName.
    for (int index = 0; index <= lastUsed; ++index) {
        const GalleryPlace& card = gallery.Place(index);
        if (!card.Used()) {
            continue;
        }
        const std::string rawNumber = card.Data().GameNumber();
        const std::string gameNumber = SanitizeCode(rawNumber);
        // The place is recorded when its game number lost characters, and its file is still named
        // with the reduced number.
        if (gameNumber != rawNumber) {
            plan.GameNumbersChanged.push_back(index);
        }
        const uint8_t type = card.Data().CardTypeByte();
        ExportEntry entry;
        entry.Index = index;
        entry.FileName =
            MakeCardFileName(plan.SetName, index + 1,
                             type <= 2 ? static_cast<CardKind>(type) : CardKind::Unique, gameNumber,
                             params.GeneratorSeed(), lastUsed) +
            std::string(extension);
        // Exists is sampled now. ShouldWrite and StagedNames rely on this sample, not on the
        // folder as it is at commit time.
        entry.Exists = Exists(folder / entry.FileName);
        plan.Entries.push_back(std::move(entry));
    }
    return plan;
}

int ExportQuality(const Gallery& gallery) {
    // Example: a stored quality of 30 exports at 50, 120 exports at 100, and 85 stays 85.
    return std::clamp(gallery.Params().JpegQuality(), 50, 100);
}

ExportResult ExportCards(const Gallery& gallery, CardComposer& composer,
                         const std::filesystem::path& folder, const ExportControl& control) {
    const GalleryParams& params = gallery.Params();
    std::vector<ExportEntry> todo;
    ExportResult result = Decide(gallery, folder, ".jpg", control, todo);
    StagedFiles staged(folder, StagedNames(gallery, todo));
    WriteCards(gallery, composer, todo, control, staged, result);
    // The lock is taken only after all encoding, so the long write phase does not block another
    // export. It is held until the function returns, covering both the commit and the lists.
    const FileLock folderLock(folder);
    CommitStaged(staged, result);
    std::vector<CrcLine> lines;
    for (const ExportedFile& file : result.Written) {
        lines.push_back({file.FileName, file.Crc});
    }
    const std::string& setName = result.Plan.SetName;
    // Without a set name a list has no file name, so no list is written even when the parameters
    // ask for one.
    if (!setName.empty()) {
        // Only the value 1 turns a list on.
        if (params.CRCSfv() == 1) {
            result.Lists.push_back(folder / (setName + ".sfv"));
            UpdateCrcList(result.Lists.back(), lines, CrcListKind::Sfv, gallery.FreePlaces());
        }
        if (params.CRCTxt() == 1) {
            result.Lists.push_back(folder / (setName + ".txt"));
            UpdateCrcList(result.Lists.back(), lines, CrcListKind::Txt, gallery.FreePlaces());
        }
    }
    return result;
}

std::vector<std::filesystem::path> WriteCardFiles(const Gallery& gallery, CardComposer& composer,
                                                  const std::filesystem::path& folder,
                                                  const std::vector<int>& places) {
    // Wrapping the places in an optional makes Chosen treat them as a selection, so an empty
    // vector chooses nothing.
    const std::optional<std::vector<int>> chosen = places;
    std::vector<ExportEntry> todo;
    std::vector<StagedName> names;
    std::vector<std::filesystem::path> files;
    for (const ExportEntry& entry : PlanExport(gallery, folder, ".jpg").Entries) {
        if (Chosen(chosen, entry.Index)) {
            todo.push_back(entry);
            // Allowing replacement lets each staged file take over whatever this folder holds
            // under that name.
            names.push_back({entry.FileName, true});
            files.push_back(folder / entry.FileName);
        }
    }
    StagedFiles staged(folder, names);
    ExportResult result;
    // A default ExportControl means no progress callback, no questions and the automatic thread
    // count.
    WriteCards(gallery, composer, todo, {}, staged, result);
    staged.Commit();
    return files;
}

ExportResult ExportSources(const Gallery& gallery, const std::filesystem::path& folder,
                           const ExportControl& control) {
    std::vector<ExportEntry> todo;
    ExportResult result = Decide(gallery, folder, ".bmp", control, todo);
    StagedFiles staged(folder, StagedNames(gallery, todo));
    result.Written.resize(todo.size());
    WriteAll(todo.size(), control, [&](size_t i) {
        // The bare picture is encoded in place of a composed card. Crc and Bytes stay 0, since no
        // list is written for sources.
        staged.Write(i, EncodeBmp(gallery.Place(todo[i].Index).Picture()));
        result.Written[i] = {todo[i].Index, todo[i].FileName, 0, 0, false};
    });
    const FileLock folderLock(folder);
    CommitStaged(staged, result);
    return result;
}

}  // namespace kw
