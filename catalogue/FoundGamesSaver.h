#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace kw {

// Saves the games an ID search finds into the catalogue file while the search goes on, so a
// search that is killed loses at most the last interval's finds. Each save merges only the
// lines found since the previous one (see MergeIntoCatalogueFile).
class FoundGamesSaver {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kDefaultInterval = std::chrono::seconds(10);

    explicit FoundGamesSaver(std::filesystem::path file,
                             std::chrono::milliseconds interval = kDefaultInterval);

    // Saves the unsaved lines of found (the search's whole list so far) once the interval has
    // passed since the previous save, or since construction. Returns whether it saved; throws
    // kw::Error when the save fails, and tries again an interval later.
    bool SaveIfDue(const std::vector<std::string>& found);
    // Saves whatever is still unsaved; throws kw::Error.
    void SaveRest(const std::vector<std::string>& found);

private:
    std::filesystem::path file_;
    std::chrono::milliseconds interval_;
    Clock::time_point lastSave_;
    size_t saved_ = 0;
};

}  // namespace kw
