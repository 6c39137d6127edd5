/*
 * Builds the end-of-export summary from an ExportResult. It reports counts first, then lines that
 * appear only when needed: cards over the size limit, a cleaned set name, shortened game numbers
 * and one line per updated list. Place numbers are given as two-digit numbers joined by commas.
 */
#include "gallery/ExportSummary.h"

#include "gallery/Gallery.h"

namespace kw {
namespace {

// Indices become two-digit place numbers: {0, 11} gives "01, 12".
std::string JoinPlaces(const std::vector<int>& places) {
    std::string text;
    for (const int index : places) {
        text += (text.empty() ? "" : ", ") + PlaceNumber(index);
    }
    return text;
}

}  // namespace

std::string ExportSummaryText(const ExportResult& result, int limitKb) {
    std::string text = "Записано файлов: " + std::to_string(result.Written.size()) +
                       "\nПропущено (файл уже есть): " + std::to_string(result.Skipped.size());
    // Only written files are checked; skipped ones were not encoded and carry no over-limit mark.
    std::vector<int> overLimit;
    for (const ExportedFile& file : result.Written) {
        if (file.OverLimit) {
            overLimit.push_back(file.Index);
        }
    }
    if (!overLimit.empty()) {
        text += "\nБольше " + std::to_string(limitKb) + " КБ даже при качестве 50: карточки " +
                JoinPlaces(overLimit);
    }
    if (result.Plan.SetNameChanged) {
        text += "\nНазвание сета в именах файлов: \"" + result.Plan.SetName +
                "\" (недопустимые символы убраны)";
    }
    if (!result.Plan.GameNumbersChanged.empty()) {
        text += "\nНомера игр сокращены до допустимых символов: карточки " +
                JoinPlaces(result.Plan.GameNumbersChanged);
    }
    // Only the file name of each list is shown, not its folder.
    for (const std::filesystem::path& list : result.Lists) {
        text += "\nСписок: " + list.filename().string();
    }
    return text;
}

}  // namespace kw
