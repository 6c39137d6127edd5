#include "settings/RecentFiles.h"

#include <algorithm>
#include <system_error>

#include "settings/IniDocument.h"
#include "settings/SettingsKeys.h"

namespace kw {
namespace {

namespace keys = settings::RecentGalleries;

// The name that every way of naming one file leads to; for a file that is gone, the cleaned-up
// absolute name, so that it can still be found and dropped.
std::filesystem::path SameFileKey(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::path key = std::filesystem::weakly_canonical(file, error);
    if (error) {
        key = std::filesystem::absolute(file, error).lexically_normal();
    }
    return key;
}

}  // namespace

RecentFiles::RecentFiles(size_t limit) : limit_(limit) {}

void RecentFiles::Add(const std::filesystem::path& file) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(file, error);
    if (error || file.empty()) {
        return;
    }
    Remove(absolute);
    items_.insert(items_.begin(), std::move(absolute));
    if (items_.size() > limit_) {
        items_.resize(limit_);
    }
}

void RecentFiles::Remove(const std::filesystem::path& file) {
    const std::filesystem::path key = SameFileKey(file);
    std::erase_if(items_,
                  [&](const std::filesystem::path& item) { return SameFileKey(item) == key; });
}

void RecentFiles::Load(const IniDocument& ini) {
    items_.clear();
    std::vector<std::filesystem::path> stored;
    for (int n = 1; n <= static_cast<int>(limit_); ++n) {
        const std::string value = ini.ReadString(keys::kSection, keys::FileKey(n), "");
        const std::filesystem::path file(value);
        if (!value.empty() && file.is_absolute()) {
            stored.push_back(file);
        }
    }
    // Added oldest first, so that the newest ends up in front and a repeated file keeps the
    // place of its newest entry.
    for (auto it = stored.rbegin(); it != stored.rend(); ++it) {
        Add(*it);
    }
}

void RecentFiles::Save(IniDocument& ini) const {
    ini.EraseSection(keys::kSection);
    for (size_t i = 0; i < items_.size(); ++i) {
        ini.WriteString(keys::kSection, keys::FileKey(static_cast<int>(i + 1)), items_[i].string());
    }
}

}  // namespace kw
