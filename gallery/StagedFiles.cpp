/*
 * Opens one AtomicFile per name, writes each file by its index and commits them all together. A
 * null entry marks a name already taken when the file was opened with Keep. Write skips such an
 * entry, and Commit reports it among the dropped indices. A file whose name is taken by the time
 * of its rename is dropped the same way.
 */
#include "gallery/StagedFiles.h"

#include "base/Error.h"

namespace kw {

StagedFiles::StagedFiles(const std::filesystem::path& folder,
                         const std::vector<StagedName>& names) {
    files_.reserve(names.size());
    for (const StagedName& name : names) {
        try {
            files_.push_back(std::make_unique<AtomicFile>(
                folder / name.FileName,
                name.Replaces ? ExistingFile::Replace : ExistingFile::Keep));
        } catch (const FileExistsError&) {
            // Keeps files_ aligned with names, so index i always refers to names[i].
            files_.push_back(nullptr);
        }
    }
}

void StagedFiles::Write(size_t i, std::span<const uint8_t> bytes) {
    if (files_[i]) {
        // Each write starts at offset 0 of its own file, and distinct indices touch distinct
        // AtomicFile objects.
        files_[i]->WriteAt(0, bytes);
        files_[i]->Flush();
    }
}

std::vector<size_t> StagedFiles::Commit() {
    std::vector<size_t> dropped;
    for (size_t i = 0; i < files_.size(); ++i) {
        if (!files_[i]) {
            dropped.push_back(i);
            continue;
        }
        try {
            files_[i]->Commit();
        } catch (const FileExistsError&) {
            dropped.push_back(i);
        }
        // Each file object is released after its rename succeeds or is refused with
        // FileExistsError.
        files_[i].reset();
    }
    return dropped;
}

}  // namespace kw
