/*
 * Holds the catalogue's lines with their upper-cased copies and ID index, and answers the games
 * list's filtering and ID look-ups from them. A load is started by StartLoad or OpenFile, polled
 * by PollLoad or awaited by WaitForLoad, and ends in TakeOver, which swaps in the loader's lists
 * or, on failure, keeps the old lines tied to their file through previousFileName_. Every change
 * to lines_ is followed by BuildIndex so the three lists stay parallel.
 */
#include "catalogue/GameCatalogue.h"

#include <limits>

#include "base/Cp1251.h"
#include "base/Error.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/CatalogueLines.h"
#include "catalogue/GameHint.h"

namespace kw {

std::string FilterResult::Caption() const {
    if (Loading) {
        return "Список игр — загрузка… (прочитано строк: " + std::to_string(LinesRead) + ")";
    }
    return "Список игр (" + std::to_string(Shown) + "/" + std::to_string(Total) + ")";
}

GameCatalogue::~GameCatalogue() = default;

bool GameCatalogue::StartLoad() {
    if (loadThread_) {
        return false;
    }
    // A reload that fails keeps the name: the lines in memory, if any, came from that file.
    previousFileName_ = listFileName_;
    return StartLoading();
}

bool GameCatalogue::StartLoading() {
    // While this is false, ApplyFilter and GameNameById treat the catalogue as empty until
    // TakeOver sets it again.
    loaded_ = false;
    loadThread_ = std::make_unique<CatalogueLoader>(listFileName_);
    loadThread_->Start();
    return true;
}

bool GameCatalogue::PollLoad() {
    if (!loadThread_ || !loadThread_->Done()) {
        return false;
    }
    // The result is taken before the loader is destroyed, since its lists live in the loader.
    CatalogueLoadResult result = loadThread_->TakeResult();
    loadThread_.reset();
    TakeOver(std::move(result));
    return true;
}

void GameCatalogue::WaitForLoad() {
    if (loadThread_) {
        loadThread_->WaitFor();
        PollLoad();
    }
}

void GameCatalogue::TakeOver(CatalogueLoadResult result) {
    loadError_ = std::move(result.Error);
    if (result.Loaded) {
        lines_ = std::move(result.Lines);
        upperLines_ = std::move(result.UpperLines);
        ids_ = std::move(result.Ids);
    } else {
        // The old lines stay; a file that exists but could not be read must not receive them
        // at the next merge, so they stay tied to the file they came from.
        std::error_code ec;
        // A path that does not exist keeps the new name, so the old lines then count as that
        // file's; with error_code, exists also yields false when the path's status cannot be read.
        if (std::filesystem::exists(listFileName_, ec)) {
            listFileName_ = previousFileName_;
        }
    }
    previousFileName_.clear();
    loaded_ = true;
}

bool GameCatalogue::OpenFile(const std::filesystem::path& fileName) {
    // The comparison is of exact path strings, so another spelling of the same file starts a
    // reload.
    if (loadThread_ || fileName.native() == listFileName_.native()) {
        return false;
    }
    previousFileName_ = listFileName_;
    listFileName_ = fileName;
    return StartLoading();
}

const std::string& GameCatalogue::UnknownRowText() {
    static const std::string text = cp1251::FromUtf8("NA=Неизвестная игра");
    return text;
}

const std::string& GameCatalogue::RowText(int row) const {
    return row == FilterResult::kUnknownRow ? UnknownRowText() : lines_.at(row);
}

FilterResult GameCatalogue::ApplyFilter(std::string_view filterText) const {
    FilterResult result;
    result.Rows.push_back(FilterResult::kUnknownRow);
    if (loadThread_) {
        result.Loading = true;
        result.LinesRead = loadThread_->LinesRead();
    }
    // Before the first load completes, and while any load runs, only the unknown row is returned,
    // with Total and Shown at 0.
    if (!loaded_) {
        return result;
    }
    const int total = static_cast<int>(lines_.size());
    result.Total = total;
    if (filterText.empty() || filterText == "=") {
        result.Rows.reserve(lines_.size() + 1);
        for (int i = 0; i < total; ++i) {
            result.Rows.push_back(i);
        }
    } else {
        // The filter is matched against the stored upper-cased copies, so letter case does not
        // matter.
        const std::string upper = cp1251::ToUpper(filterText);
        for (int i = 0; i < total; ++i) {
            if (upperLines_[i].find(upper) != std::string::npos) {
                result.Rows.push_back(i);
            }
        }
    }
    // One less than Rows, because the unknown row always comes first.
    result.Shown = static_cast<int>(result.Rows.size()) - 1;
    return result;
}

int GameCatalogue::FindIdIndex(int32_t id) const {
    return kw::FindIdIndex(ids_, id);
}

std::string GameCatalogue::GameNameById(std::string_view idText, bool shorten) const {
    // Text that is not a decimal ID becomes -1 and so gets the unknown-game hint.
    const int32_t id = ParseDecimalId(idText).value_or(-1);
    // Lines without a numeric ID are indexed as 0; IDs below 1 name no game.
    const int index = loaded_ && id >= 1 ? FindIdIndex(id) : -1;
    if (index < 0) {
        return UnknownGameHint();
    }
    return FormatGameHint(TitleOf(lines_[index]), shorten);
}

std::vector<int32_t> GameCatalogue::CandidateIds() const {
    std::vector<int32_t> candidates;
    const std::optional<int32_t> last =
        lines_.empty() ? std::nullopt : ParseDecimalId(IdTextOf(lines_.back()));
    const std::string lastText = std::to_string(last.value_or(0));
    size_t i = 0;
    // Stops at the first line carrying the last line's ID text, so several lines with the last ID
    // count as one.
    while (i < lines_.size() && IdTextOf(lines_[i]) != lastText) {
        ++i;
    }
    // Gap scan downwards from the first line of the last ID.
    constexpr size_t kMaxGaps = 3;
    // Example with line IDs 1, 2, 5, 6, 9: the scan starts at 9 and adds 8 and 7. It finds nothing
    // between 6 and 5, then adds 4 between 5 and 2, where the limit of three ends it. Inserting at
    // the front keeps the result ascending (4, 7, 8), and 10 is then appended.
    while (i < lines_.size() && i > 0 && candidates.size() < kMaxGaps) {
        int64_t hi = LineId(lines_[i]);
        --i;
        const int64_t lo = LineId(lines_[i]);
        while (hi > lo + 1 && candidates.size() < kMaxGaps) {
            --hi;
            candidates.insert(candidates.begin(), static_cast<int32_t>(hi));
        }
    }
    if (!last) {
        candidates.push_back(1);
    } else if (*last < std::numeric_limits<int32_t>::max()) {
        candidates.push_back(*last + 1);
    }
    return candidates;
}

bool GameCatalogue::MergeFound(const std::vector<std::string>& found) {
    if (loadThread_) {
        throw Error("Список игр ещё загружается");
    }
    if (found.empty()) {
        return false;
    }
    if (listFileName_.empty()) {
        AddFoundLines(lines_, found);
    } else {
        try {
            lines_ = MergeIntoCatalogueFile(listFileName_, found, lines_);
        } catch (const Error&) {
            // The lines are merged and re-indexed in memory before the rethrow, so the finds are
            // kept even though the file was not written.
            AddFoundLines(lines_, found);
            BuildIndex(lines_, upperLines_, ids_);
            throw;
        }
    }
    BuildIndex(lines_, upperLines_, ids_);
    return true;
}

void GameCatalogue::SaveAs(const std::filesystem::path& fileName) {
    WriteCatalogueFile(fileName, lines_);
    // Reached only when the write did not throw, so a failed save keeps the old name.
    listFileName_ = fileName;
}

void GameCatalogue::ForgetMissingListFile() {
    std::error_code ec;
    if (!listFileName_.empty() && !std::filesystem::exists(listFileName_, ec)) {
        listFileName_.clear();
    }
}

}  // namespace kw
