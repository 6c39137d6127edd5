#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/CatalogueLoader.h"

namespace kw {

// The rows the games list shows for a filter text: indices into the catalogue's lines, the
// first row being the "NA=Неизвестная игра" entry (kUnknownRow), which the counts leave out.
struct FilterResult {
    static constexpr int kUnknownRow = -1;
    std::vector<int> Rows;
    int Shown = 0;
    int Total = 0;
    // While a load runs: the lines read from the file so far.
    bool Loading = false;
    size_t LinesRead = 0;
    // "Список игр (Shown/Total)", or the load's progress while one runs; UTF-8, for the window
    // caption.
    std::string Caption() const;
};

// The game catalogue that the games list owns for the whole run: the lines sorted by ID, their
// upper-cased copies for filtering and the ID array for look-ups, loaded in the background.
// All text is Windows-1251. Every method runs on the owner's (main) thread; the loader works
// on lists of its own that are taken over by PollLoad.
class GameCatalogue {
public:
    GameCatalogue() = default;
    ~GameCatalogue();
    GameCatalogue(const GameCatalogue&) = delete;
    GameCatalogue& operator=(const GameCatalogue&) = delete;

    const std::filesystem::path& ListFileName() const { return listFileName_; }
    void SetListFileName(std::filesystem::path fileName) { listFileName_ = std::move(fileName); }
    const std::vector<std::string>& Lines() const { return lines_; }
    const std::vector<std::string>& UpperLines() const { return upperLines_; }
    const std::vector<int32_t>& Ids() const { return ids_; }
    // True once the latest load has completed; false while one runs.
    bool Loaded() const { return loaded_; }
    bool Loading() const { return loadThread_ != nullptr; }
    // Why the latest load read nothing from an existing file; empty when it did not fail.
    const std::string& LoadError() const { return loadError_; }

    // Starts loading ListFileName in the background; does nothing while a load runs. Returns
    // whether a load was started (the window then switches its poll timer on). A file that
    // exists but cannot be read keeps its name, so the settings still name it at exit.
    bool StartLoad();
    // The poll timer's tick: true when the load has just completed and its lists were taken
    // over (the window then switches the timer off and refilters). A load that read no file
    // leaves the catalogue as it was.
    bool PollLoad();
    // Blocks until a running load has completed and takes its lists over (no window to poll).
    void WaitForLoad();
    // Opens another catalogue file: a path equal to ListFileName (exactly) reloads nothing,
    // and nothing is opened while a load runs. Returns whether a load was started.
    bool OpenFile(const std::filesystem::path& fileName);

    // The "NA=Неизвестная игра" row.
    static const std::string& UnknownRowText();
    // The text of a row of a FilterResult.
    const std::string& RowText(int row) const;
    // The lines containing the upper-cased filter text; all of them for "" and "=". While a load
    // runs the catalogue counts as empty and the result tells how far the load has come.
    FilterResult ApplyFilter(std::string_view filterText) const;

    int FindIdIndex(int32_t id) const;
    // The title of an ID as a card hint part (see FormatGameHint); "Неизвестная игра  " for a
    // text that is not a decimal ID of 1 or more, an ID not in the catalogue, or while loading.
    std::string GameNameById(std::string_view idText, bool shorten) const;

    // IDs for the ID search to try first: up to three from the highest gaps below the last ID,
    // ascending, then the last ID + 1 (1 for an empty catalogue).
    std::vector<int32_t> CandidateIds() const;
    // Adds lines found by the ID search, re-sorts and re-indexes. With a ListFileName they are
    // merged into that file as it is now (see MergeIntoCatalogueFile) and the catalogue takes
    // the file's lines, including those another program added. Returns false (and changes
    // nothing) when there are none. Throws kw::Error while a load runs, and when saving fails
    // (the lines are merged in memory all the same).
    bool MergeFound(const std::vector<std::string>& found);
    // Writes the lines to a file; on success it becomes ListFileName. Throws kw::Error.
    void SaveAs(const std::filesystem::path& fileName);
    // When the window is shown: a list file that no longer exists is forgotten.
    void ForgetMissingListFile();
    // When the window closes: lines that belong to no file are offered for saving.
    bool NeedsSaveOnClose() const { return !lines_.empty() && listFileName_.empty(); }

private:
    bool StartLoading();
    void TakeOver(CatalogueLoadResult result);

    std::filesystem::path listFileName_;
    // The file the current lines came from, while another one is being loaded.
    std::filesystem::path previousFileName_;
    std::vector<std::string> lines_;
    std::vector<std::string> upperLines_;
    std::vector<int32_t> ids_;
    bool loaded_ = false;
    std::string loadError_;
    std::unique_ptr<CatalogueLoader> loadThread_;
};

}  // namespace kw
