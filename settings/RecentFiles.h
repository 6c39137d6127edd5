#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kw {

class IniDocument;

// The files last opened or saved, the newest first: each file once (two names of one file,
// through a link or "..", count as one), at most a limit of them.
class RecentFiles {
public:
    explicit RecentFiles(size_t limit);

    const std::vector<std::filesystem::path>& Items() const { return items_; }
    // Puts the file first, dropping an older entry of the same file and the oldest beyond the
    // limit. A relative name is taken from the current folder.
    void Add(const std::filesystem::path& file);
    // Drops the file's entry, if it has one.
    void Remove(const std::filesystem::path& file);

    // The [RecentGalleries] section. Entries that are empty, not UTF-8 or not absolute paths
    // are skipped, so a damaged line costs only itself; no section reads as an empty list.
    void Load(const IniDocument& ini);
    // Replaces the section with the list as it is now.
    void Save(IniDocument& ini) const;

private:
    size_t limit_;
    std::vector<std::filesystem::path> items_;
};

}  // namespace kw
