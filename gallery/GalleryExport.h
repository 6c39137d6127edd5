#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/TaskControl.h"
#include "card/CardComposer.h"
#include "gallery/Gallery.h"
#include "gallery/UpdateCrcList.h"

namespace kw {

// The batch export: every used place as SET_NN_T_GAME.jpg (the composed card) or .bmp (the
// bare picture) in one folder, with the checksum lists for the cards.

struct ExportEntry {
    int Index = 0;
    std::string FileName;  // without folder, with extension
    bool Exists = false;   // a file of that name is already in the folder
};

// The names the export uses. Set name and game numbers are reduced to what the dialogs allow
// (digits and Latin capitals), so that a gallery from elsewhere cannot name a file outside the
// folder; the flags tell when that changed something.
struct ExportPlan {
    std::string SetName;
    bool SetNameChanged = false;
    std::vector<int> GameNumbersChanged;  // places whose game number was reduced
    std::vector<ExportEntry> Entries;     // the used places in index order
};

ExportPlan PlanExport(const Gallery& gallery, const std::filesystem::path& folder,
                      std::string_view extension);

struct ExportControl {
    // Progress in percent, called on the calling thread; returning false stops the export
    // with kw::Cancelled and leaves the folder as it was.
    std::function<bool(int percent)> OnProgress;
    // Asked, with the file name, for each existing file when the gallery's mode is "ask",
    // in place order before anything is written; true replaces it. Without it such files
    // are skipped.
    std::function<bool(const std::string& fileName)> AskReplace;
    // Threads that encode and write files at once; 0 picks enough to overlap the disk's
    // waits. The files come out the same whatever the number.
    int Threads = 0;
    // The places to export, a selection; without it every used place. Free places among them
    // are left out, and the files keep the names the whole export gives them.
    std::optional<std::vector<int>> Places;
};

struct ExportedFile {
    int Index = 0;
    std::string FileName;
    uint32_t Crc = 0;
    size_t Bytes = 0;
    bool OverLimit = false;  // still larger than the size limit at the lowest quality
};

struct ExportResult {
    ExportPlan Plan;
    std::vector<ExportedFile> Written;
    std::vector<std::string> Skipped;
    std::vector<std::filesystem::path> Lists;
};

// The JPEG quality of the export: the gallery's, within the slider's range 50..100.
int ExportQuality(const Gallery& gallery);

// Composes and writes every used card, then updates the SFV and TXT lists the gallery asks
// for (only when it has a set name). The files take their names only once all are written:
// an error or a cancel ends the export with the folder as it was, no list written.
ExportResult ExportCards(const Gallery& gallery, CardComposer& composer,
                         const std::filesystem::path& folder, const ExportControl& control);
// The card files of the given used places, composed, named and encoded exactly as ExportCards
// writes them, into a folder of the caller's own (a drag's private folder): files there are
// replaced, nothing is asked and no list is written. Returns the files in place order.
std::vector<std::filesystem::path> WriteCardFiles(const Gallery& gallery, CardComposer& composer,
                                                  const std::filesystem::path& folder,
                                                  const std::vector<int>& places);
// Writes every used place's picture as a BMP file in its own pixel format, all or none; no
// lists.
ExportResult ExportSources(const Gallery& gallery, const std::filesystem::path& folder,
                           const ExportControl& control);

}  // namespace kw
