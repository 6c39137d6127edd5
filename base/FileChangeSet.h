#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"

namespace kw {

// Changes to several files that take effect together or not at all. Each file is replaced
// atomically (WriteFileAtomically) or removed; when one change fails, the files changed before
// it get their old bytes and mode back, files that were new are removed again, and so are the
// folders made for them, so the folders are left as they were found.
class FileChangeSet {
public:
    // The change that failed: the file, whether it was to be removed, and why (Error::what).
    class Failure : public Error {
    public:
        Failure(std::filesystem::path path, bool removing, const std::string& cause)
            : Error(cause), path_(std::move(path)), removing_(removing) {}
        const std::filesystem::path& Path() const { return path_; }
        bool Removing() const { return removing_; }

    private:
        std::filesystem::path path_;
        bool removing_;
    };

    // Files no larger than this can be put back; a larger one is refused before any change.
    static constexpr uint64_t kMaxBytes = 16u << 20;

    // The content the file is to hold, made with its folders as needed.
    void Write(std::filesystem::path path, std::string content);
    // The file is to be gone; one that is missing already is no error.
    void Remove(std::filesystem::path path);

    // Reads what every file holds now, then makes the changes in the order given. Throws Failure
    // for the first file that could not be read or changed, after putting the others back.
    void Apply() const;

private:
    struct Change {
        std::filesystem::path path;
        std::optional<std::string> content;  // nothing removes the file
    };
    std::vector<Change> changes_;
};

}  // namespace kw
