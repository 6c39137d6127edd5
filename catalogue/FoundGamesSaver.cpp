/*
 * Appends the search's new finds to the catalogue file through MergeIntoCatalogueFile, tracking in
 * saved_ how many leading lines of found are already written.
 */
#include "catalogue/FoundGamesSaver.h"

#include "catalogue/CatalogueFile.h"

namespace kw {

FoundGamesSaver::FoundGamesSaver(std::filesystem::path file, std::chrono::milliseconds interval)
    : file_(std::move(file)), interval_(interval), lastSave_(Clock::now()) {}

bool FoundGamesSaver::SaveIfDue(const std::vector<std::string>& found) {
    const Clock::time_point now = Clock::now();
    if (found.size() <= saved_ || now - lastSave_ < interval_) {
        return false;
    }
    // Set before saving, so a save that throws is retried only after a further interval.
    lastSave_ = now;
    SaveRest(found);
    return true;
}

void FoundGamesSaver::SaveRest(const std::vector<std::string>& found) {
    if (found.size() <= saved_) {
        return;
    }
    const std::vector<std::string> fresh(found.begin() + static_cast<ptrdiff_t>(saved_),
                                         found.end());
    MergeIntoCatalogueFile(file_, fresh, {});
    // Counted only once the merge returns, so the lines of a failed save go into the next one.
    saved_ = found.size();
}

}  // namespace kw
