#include "gallery/StagedFiles.h"

#include "base/Error.h"

namespace kw {
namespace fs = std::filesystem;

namespace {

// Output through a symbolic link is written to what it points at.
fs::path ResolveTarget(const fs::path& path) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        const fs::path resolved = fs::weakly_canonical(path, ec);
        if (!ec) {
            return resolved;
        }
    }
    return path;
}

}  // namespace

StagedFiles::StagedFiles(const fs::path& folder, const std::vector<std::string>& fileNames) {
    files_.reserve(fileNames.size());
    for (const std::string& name : fileNames) {
        File file;
        file.target = ResolveTarget(folder / name);
        // Beside the target, so that the rename stays on its file system.
        file.staged =
            file.target.parent_path() / ("." + file.target.filename().string() + ".kardwerk-part");
        files_.push_back(std::move(file));
    }
}

StagedFiles::~StagedFiles() {
    if (committed_) {
        return;
    }
    for (const File& file : files_) {
        std::error_code ec;
        fs::remove(file.staged, ec);
    }
}

void StagedFiles::Commit() {
    committed_ = true;
    for (size_t i = 0; i < files_.size(); ++i) {
        const File& file = files_[i];
        std::error_code ec;
        const fs::file_status old = fs::status(file.target, ec);
        if (!ec && fs::exists(old)) {
            fs::permissions(file.staged, old.permissions(), ec);
        }
        fs::rename(file.staged, file.target, ec);
        if (ec) {
            for (size_t j = i; j < files_.size(); ++j) {
                std::error_code ignored;
                fs::remove(files_[j].staged, ignored);
            }
            throw Error("Не удалось записать файл \"" + file.target.string() +
                        "\": " + ec.message());
        }
    }
}

}  // namespace kw
