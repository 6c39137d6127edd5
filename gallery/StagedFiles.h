#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/AtomicFile.h"

namespace kw {

struct StagedName {
    std::string FileName;   // without folder
    bool Replaces = false;  // an existing file of that name is to be replaced
};

// The files of one export, written first under private temporary names beside their targets
// and given their real names only once every one of them is complete and on the disk. A
// cancelled or failed export so leaves the folder as it was: no file replaced, none
// half-written, no stray temporary file. Errors name the user's files.
class StagedFiles {
public:
    StagedFiles(const std::filesystem::path& folder, const std::vector<StagedName>& names);

    // Writes and flushes the i-th file; the files may be written on several threads at once.
    void Write(size_t i, std::span<const uint8_t> bytes);
    // Renames every written file over its target; a replaced file keeps its permissions. A
    // file that is not to replace anything and whose name another program took meanwhile is
    // dropped; returns the indices of those. Throws kw::Error when a rename fails.
    std::vector<size_t> Commit();

private:
    std::vector<std::unique_ptr<AtomicFile>> files_;  // none where the name was taken
};

}  // namespace kw
