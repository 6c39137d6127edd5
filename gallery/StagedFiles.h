#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace kw {

// The files of one export, written first under hidden names beside their targets and given
// their real names only once every one of them is complete. A cancelled or failed export so
// leaves the folder as it was: no file replaced, none half-written, no stray temporary file.
class StagedFiles {
public:
    StagedFiles(const std::filesystem::path& folder, const std::vector<std::string>& fileNames);
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // Where the i-th file is written meanwhile.
    const std::filesystem::path& Staged(size_t i) const { return files_[i].staged; }
    // Renames every staged file over its target; a replaced file keeps its permissions.
    // Throws kw::Error when a rename fails.
    void Commit();

private:
    struct File {
        std::filesystem::path target;  // a symbolic link's target, so the link stays
        std::filesystem::path staged;
    };
    std::vector<File> files_;
    bool committed_ = false;
};

}  // namespace kw
