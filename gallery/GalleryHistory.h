#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "gallery/Gallery.h"

namespace kw {

// What an undo or a redo changed, for the window to draw again.
struct HistoryEffect {
    std::vector<int> places;  // indexes whose card changed
    bool params = false;
    bool description = false;
};

// The undo history of one gallery. The window calls Begin before a command and Commit after it;
// whatever the command changed becomes one step. A step keeps only what changed: the bytes of
// the card data, the parameters and the description that differ, the places cards moved
// between, and the pictures they had (shared with the gallery, never copied).
class GalleryHistory {
public:
    static constexpr size_t kDefaultDepth = 100;

    explicit GalleryHistory(size_t depth = kDefaultDepth);
    ~GalleryHistory();
    GalleryHistory(const GalleryHistory&) = delete;
    GalleryHistory& operator=(const GalleryHistory&) = delete;

    // Commands may run inside commands: only the outermost Begin and Commit count.
    void Begin(const Gallery& gallery);
    // True when the command changed the gallery and a step was recorded.
    bool Commit(const Gallery& gallery);

    bool CanUndo() const { return applied_ > 0; }
    bool CanRedo() const { return applied_ < steps_.size(); }
    // Take the gallery one step back or forward; a command under way records nothing then.
    HistoryEffect Undo(Gallery& gallery);
    HistoryEffect Redo(Gallery& gallery);

    // Another gallery: no steps, and the state now is the saved one.
    void Clear();
    void MarkSaved() { saved_ = applied_; }
    // Whether the gallery is as it was last saved (or opened), as far as the steps tell.
    bool AtSaved() const { return saved_ == applied_; }

    size_t Steps() const { return steps_.size(); }
    // The bytes the steps hold, pictures that the gallery no longer has included.
    size_t MemoryBytes(const Gallery& gallery) const;

private:
    struct Snapshot;
    struct Step;

    size_t depth_;
    std::deque<std::unique_ptr<Step>> steps_;
    size_t applied_ = 0;
    static constexpr size_t kNever = static_cast<size_t>(-1);
    size_t saved_ = 0;  // kNever once the saved state can no longer be reached
    int nesting_ = 0;
    bool pending_ = false;
    std::unique_ptr<Snapshot> before_;  // kept between commands: it is large
};

}  // namespace kw
