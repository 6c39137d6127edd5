#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "editing/ResizeMethod.h"
#include "gallery/Gallery.h"

namespace kw {

struct TaskControl;

struct FillOptions {
    bool NamesFromFiles = false;  // each card's game name from its file's name
    ResizeMethod Method = ResizeMethod::Lanczos3;
    int From = 0;  // the first place to try; the free places after it come first
};

// What a fill did, file by file (names as the folder gives them, UTF-8).
struct FillSummary {
    struct Added {
        std::string Name;
        int Place = 0;
    };
    struct Left {
        std::string Name;
        std::string Reason;
    };
    std::vector<Added> Cards;
    std::vector<Left> Skipped;     // not a picture, or no free place left for it
    std::vector<Left> Unreadable;  // a picture file that could not be read
};

// Puts every picture of the folder, in name order, into the next free place until the gallery
// is full: a 126 x 168 picture as it is, any other placed by the automatic frame and resized
// with the method. Up to two pictures are read and composed at once. Progress is reported from
// the calling thread; a cancelled fill throws Cancelled and leaves the gallery as it was, and
// so does an error that stops the fill (the folder cannot be read).
FillSummary FillGallery(Gallery& gallery, const std::filesystem::path& folder,
                        const FillOptions& options, const TaskControl* control = nullptr);

// The summary as lines of text: the counts, then the files of each kind with their places or
// reasons; the two parts are also given one by one.
std::string FillSummaryText(const FillSummary& summary);
std::string FillSummaryCounts(const FillSummary& summary);
std::string FillSummaryFiles(const FillSummary& summary);

}  // namespace kw
