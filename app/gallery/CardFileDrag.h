#pragma once

#include <filesystem>
#include <memory>
#include <vector>

class QMimeData;
class QTemporaryDir;

namespace kw {

// Where the files of cards dragged out of the gallery window are written: a private temporary
// folder made at the first drag and removed with its owner. Each drag gets a folder of its own
// inside it, so that a program still copying an earlier drag's files never sees them change.
class CardFileDrag {
public:
    CardFileDrag();
    ~CardFileDrag();
    CardFileDrag(const CardFileDrag&) = delete;
    CardFileDrag& operator=(const CardFileDrag&) = delete;

    // A new empty folder for one drag; throws kw::Error when it cannot be made.
    std::filesystem::path NewFolder();

    // The drag's data: the files as local URLs (text/uri-list).
    static std::unique_ptr<QMimeData> MimeData(const std::vector<std::filesystem::path>& files);

private:
    std::unique_ptr<QTemporaryDir> root_;
    int drags_ = 0;
};

}  // namespace kw
