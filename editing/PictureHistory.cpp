/*
 * Keeps the loaded picture and a list of edited versions, with an index to the one shown, for undo
 * and redo. Loading or pasting replaces the source and resets the list to it. Each edit trims the
 * redo entries, appends the new version, and drops the oldest while the count or byte budget is
 * exceeded. Consecutive quick resizes share one entry. Every change is reported to the listener
 * when there is one.
 */
#include "editing/PictureHistory.h"

#include <unistd.h>

#include <algorithm>

#include "base/Error.h"
#include "codecs/PictureFile.h"

namespace kw {

PictureHistory::PictureHistory(ChangeListener listener) : listener_(std::move(listener)) {
    Reset();
}

void PictureHistory::LoadPicture(const std::filesystem::path& fileName) {
    TakeSource(ReadPictureFile(fileName));
}

void PictureHistory::PastePicture(const Bitmap24& picture) {
    if (picture.Empty()) {
        throw Error("В буфере обмена нет изображения");
    }
    TakeSource(picture);
}

void PictureHistory::PastePicture(std::span<const uint8_t> encoded) {
    TakeSource(DecodePicture(encoded));
}

void PictureHistory::TakeSource(Bitmap24 picture) {
    picture.SetFormat({});  // held as 24 bits per pixel whatever the file was
    source_ = std::move(picture);
    pictureLoaded_ = true;
    Reset();
    Notify(PictureChange::NewPicture);
}

void PictureHistory::Undo() {
    if (CanUndo()) {
        --historyIndex_;
        quickSeries_ = false;
        Notify(PictureChange::Edited);
    }
}

void PictureHistory::Redo() {
    if (CanRedo()) {
        ++historyIndex_;
        quickSeries_ = false;
        Notify(PictureChange::Edited);
    }
}

void PictureHistory::PushPicture(const Bitmap24& picture) {
    PushPicture(Bitmap24(picture));
}

void PictureHistory::PushPicture(Bitmap24&& picture) {
    picture.SetFormat({});
    BeginStep(std::move(picture));
    quickSeries_ = false;
    Notify(PictureChange::Edited);
}

void PictureHistory::ResizeTo(int width, int height, bool quick, ResizeMethod method,
                              const TaskControl* control) {
    // A step that continues a quick run resamples the picture before the run again and
    // replaces the run's entry, so the steps neither pile up entries nor resampling loss.
    const bool continuing = quick && quickSeries_ && history_.size() >= 2;
    // quickSeries_ is true only right after a quick resize, and that path leaves historyIndex_ on
    // the last entry. So size - 2 is the picture from before the run.
    const Bitmap24& base = continuing ? history_[history_.size() - 2] : Current();
    // Computed apart first: a failure or a cancel leaves the history as it was.
    Bitmap24 result = ResamplePicture(base, width, height, method, control);
    if (continuing) {
        // The current entry is overwritten in place; the index stays on it and no trimming or
        // budget check runs.
        history_.back() = std::move(result);
    } else {
        BeginStep(std::move(result));
    }
    quickSeries_ = quick;
    Notify(PictureChange::Edited);
}

void PictureHistory::Reset() {
    history_.clear();
    history_.push_back(source_);
    historyIndex_ = 0;
    quickSeries_ = false;
}

void PictureHistory::Notify(PictureChange change) const {
    if (listener_) {
        listener_(change);
    }
}

void PictureHistory::TrimRedo() {
    // Entries after the current one, the redo steps, are discarded before a new step is appended.
    history_.resize(static_cast<size_t>(historyIndex_) + 1);
}

void PictureHistory::BeginStep(Bitmap24 picture) {
    TrimRedo();
    history_.push_back(std::move(picture));
    historyIndex_ = HistoryCount() - 1;
    // The byte budget alone never takes the list below two entries. Each entry dropped from the
    // front moves the index back by one, so it still points at the new picture.
    while (HistoryCount() > MaxHistory || (HistoryCount() > 2 && HistoryBytes() > budget_)) {
        history_.erase(history_.begin());
        --historyIndex_;
    }
}

size_t PictureHistory::DefaultBudget() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const size_t memory = pages > 0 && pageSize > 0 ? size_t(pages) * size_t(pageSize) : 0;
    // A quarter of physical memory, kept between 512 MiB and 4 GiB: 8 GiB gives 2 GiB, 32 GiB
    // gives 4 GiB, and a failed query gives 512 MiB.
    return std::clamp(memory / 4, size_t{512} << 20, size_t{4} << 30);
}

size_t PictureHistory::HistoryBytes() const {
    size_t bytes = 0;
    for (const Bitmap24& version : history_) {
        bytes += version.ByteSize();
    }
    return bytes;
}

}  // namespace kw
