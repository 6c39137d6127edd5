/*
 * Makes a list of file writes and removals take effect as a whole, in two passes. Apply first
 * builds an Undo for every change, reading each existing file's bytes and mode or noting which of
 * its folders are missing, so a file that cannot be read or is over kMaxBytes stops the set before
 * anything is touched. It then makes the changes in order; when one throws, the Undo records from
 * that change back to the first are reverted, newest first, and a Failure names the change.
 */
#include "base/FileChangeSet.h"

#include <span>

#include "base/FileIo.h"
#include "base/SystemErrorText.h"

namespace kw {
namespace {

namespace fs = std::filesystem;

// A view of the string's characters as bytes, with no copy; it is valid only while the string
// lives.
std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// What one file held before the set was applied, and how to return to it.
class Undo {
public:
    explicit Undo(const fs::path& path) : path_(path) {
        std::error_code ec;
        const fs::file_status status = fs::status(path, ec);
        if (status.type() == fs::file_type::not_found) {
            for (fs::path folder = path.parent_path();
                 !folder.empty() && fs::status(folder, ec).type() == fs::file_type::not_found;
                 folder = folder.parent_path()) {
                newFolders_.push_back(folder);
            }
            return;
        }
        const std::vector<uint8_t> bytes = ReadFileBytes(path, FileChangeSet::kMaxBytes);
        bytes_ = std::string(bytes.begin(), bytes.end());
        permissions_ = status.permissions();
    }

    // Best effort: a failure here must not hide the one that is being reported.
    void Revert() const noexcept {
        std::error_code ec;
        if (bytes_) {
            try {
                WriteFileAtomically(path_, Bytes(*bytes_));
                fs::permissions(path_, permissions_, ec);
            } catch (const Error&) {
            }
            return;
        }
        // A new file written through a dangling link went where the link points; the link
        // itself was there before and stays.
        if (fs::is_symlink(fs::symlink_status(path_, ec))) {
            const fs::path written = fs::canonical(path_, ec);
            if (!ec) {
                fs::remove(written, ec);
            }
        } else {
            fs::remove(path_, ec);
        }
        // fs::remove only takes an empty folder, so one that now holds other files stays.
        for (const fs::path& folder : newFolders_) {  // deepest first
            fs::remove(folder, ec);
        }
    }

private:
    fs::path path_;
    std::optional<std::string> bytes_;
    fs::perms permissions_ = fs::perms::none;
    std::vector<fs::path> newFolders_;
};

void MakeChange(const fs::path& path, const std::optional<std::string>& content) {
    std::error_code ec;
    if (!content) {
        // A file that is already missing gives no error here.
        fs::remove(path, ec);
        if (ec) {
            throw Error("Невозможно удалить файл \"" + path.string() +
                        "\": " + SystemErrorText(ec.value()));
        }
        return;
    }
    // Folders are made before the write; the missing ones were noted by the Undo built for this
    // path.
    fs::create_directories(path.parent_path(), ec);
    if (ec) {
        throw Error("Невозможно создать папку \"" + path.parent_path().string() +
                    "\": " + SystemErrorText(ec.value()));
    }
    WriteFileAtomically(path, Bytes(*content));
}

}  // namespace

void FileChangeSet::Write(fs::path path, std::string content) {
    changes_.push_back({std::move(path), std::move(content)});
}

void FileChangeSet::Remove(fs::path path) {
    changes_.push_back({std::move(path), std::nullopt});
}

void FileChangeSet::Apply() const {
    std::vector<Undo> undo;
    for (const Change& change : changes_) {
        try {
            undo.emplace_back(change.path);
        } catch (const Error& e) {
            throw Failure(change.path, !change.content, e.what());
        }
    }
    for (size_t i = 0; i < changes_.size(); ++i) {
        try {
            MakeChange(changes_[i].path, changes_[i].content);
        } catch (const Error& e) {
            // Starts at i, not i - 1: the failed change may already have made folders, which its
            // own Undo removes again.
            for (size_t j = i + 1; j-- > 0;) {
                undo[j].Revert();
            }
            throw Failure(changes_[i].path, !changes_[i].content, e.what());
        }
    }
}

}  // namespace kw
