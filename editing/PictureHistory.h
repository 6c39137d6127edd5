#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <vector>

#include "base/Bitmap24.h"
#include "editing/ResizeMethod.h"

namespace kw {

struct TaskControl;
class PictureReader;

// What changed about the working picture.
enum class PictureChange {
    // A picture was opened or pasted: the card goes back to the picture's corner.
    NewPicture,
    // The current picture is another one, or is to be shown again.
    Edited,
    // Only the card is to be composed again; the history never reports this itself, the
    // brightness/contrast preview asks for it while the dialog shows an adjusted copy.
    CardOnly,
};

// The working picture: the source as opened or pasted, and a history of at most MaxHistory
// edited versions of it, one of which is current. The versions also fit a budget of bytes:
// beyond it the oldest are dropped, keeping at least the current one and one step back. Every edit
// goes through PushPicture or ResizeTo; a failed or cancelled operation leaves the engine as it
// was.
//
// Changes are announced to the change listener, which the window posts to its event loop so
// that it runs after the current command.
class PictureHistory {
public:
    static constexpr int MaxHistory = 21;
    using ChangeListener = std::function<void(PictureChange change)>;

    explicit PictureHistory(ChangeListener listener = {});

    // A quarter of the machine's memory, within 512 MiB and 4 GiB: all 20 steps of a
    // 24-megapixel photo on a machine of 8 GiB or more.
    static size_t DefaultBudget();
    // The bytes the history's versions may take together; applies from the next step.
    void SetBudget(size_t bytes) { budget_ = bytes; }
    size_t HistoryBytes() const;

    // Reads a picture file of any kind ReadPictureFile takes (told by its first bytes, whatever
    // its name), makes it the source, restarts the history and reports NewPicture. Throws
    // kw::Error and changes nothing on failure.
    void LoadPicture(const std::filesystem::path& fileName);
    // The same with picture data handed over by the window: a bitmap, or encoded bytes of any
    // of those kinds.
    void PastePicture(const Bitmap24& picture);
    void PastePicture(std::span<const uint8_t> encoded);

    bool CanUndo() const { return historyIndex_ > 0; }
    bool CanRedo() const { return historyIndex_ < HistoryCount() - 1; }
    void Undo();
    void Redo();

    // A new history entry holding the picture; reports Edited.
    void PushPicture(const Bitmap24& picture);
    void PushPicture(Bitmap24&& picture);

    // A new history entry (or, continuing a quick run, the run's entry) holding the picture
    // before the step resampled to width x height; reports Edited. Throws kw::Error ("Source
    // bitmap too small", an unknown method, a bad size) or Cancelled and then changes nothing.
    void ResizeTo(int width, int height, bool quick, ResizeMethod method,
                  const TaskControl* control = nullptr);

    // Drops the whole history and starts again from a copy of the source; posts nothing.
    void Reset();
    // Hands a change to the listener; the window also uses it to have the current picture
    // shown again after a reset or a preview.
    void Notify(PictureChange change) const;

    const Bitmap24& Source() const { return source_; }
    const Bitmap24& Current() const { return history_[static_cast<size_t>(historyIndex_)]; }
    int HistoryIndex() const { return historyIndex_; }
    int HistoryCount() const { return static_cast<int>(history_.size()); }
    bool QuickSeries() const { return quickSeries_; }
    // True once a picture was opened or pasted.
    bool PictureLoaded() const { return pictureLoaded_; }

private:
    void TakeSource(Bitmap24 picture);
    void TrimRedo();
    // Appends picture as the new current entry, dropping the oldest beyond MaxHistory.
    void BeginStep(Bitmap24 picture);

    ChangeListener listener_;
    Bitmap24 source_;
    std::vector<Bitmap24> history_;
    int historyIndex_ = 0;
    size_t budget_ = DefaultBudget();
    bool quickSeries_ = false;
    bool pictureLoaded_ = false;
};

// Resamples picture to width x height. Throws kw::Error for an unknown method or an empty
// picture. NearestNeighbor, Bilinear and Bicubic size the result from the transformed corners,
// which can differ from width x height by rounding.
Bitmap24 ResamplePicture(const Bitmap24& picture, int width, int height, ResizeMethod method,
                         const TaskControl* control = nullptr);
// The same from a picture file: the filtered methods read it a band of rows at a time, the
// others read it whole first.
Bitmap24 ResamplePicture(PictureReader& picture, int width, int height, ResizeMethod method,
                         const TaskControl* control = nullptr);

}  // namespace kw
