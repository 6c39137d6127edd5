/*
 * Records undo steps for a gallery by comparing a snapshot of every place, the parameters and the
 * description taken at Begin with the gallery at Commit. For each changed place a step stores
 * either the place its card came from, found by matching whole place states so that a move costs
 * no bytes, or the byte difference of its card data together with shared picture pointers. Steps
 * live in a deque capped at depth_. applied_ counts the steps in effect, and saved_ holds the
 * count that matches the saved file. Undo and Redo replay a step through Replay, which reads every
 * source before it writes any place.
 */
#include "gallery/GalleryHistory.h"

#include <array>
#include <cstdint>
#include <unordered_set>

#include "gallery/ByteChanges.h"

namespace kw {
namespace {

constexpr size_t kPlaces = Gallery::kPlaces;

struct PlaceState {
    GalleryCardData data;
    std::shared_ptr<const Bitmap24> picture;
    uint64_t hash = 0;

    bool operator==(const PlaceState& other) const {
        // The hash is compared first to reject unequal data cheaply. Pictures compare by pointer,
        // so only the same shared bitmap counts as equal, not an equal copy.
        return hash == other.hash && picture == other.picture && data == other.data;
    }
};

uint64_t HashOf(const GalleryCardData& data) {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const uint8_t byte : data.Bytes()) {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    return hash;
}

PlaceState StateOf(const GalleryPlace& place) {
    return {place.Data(), place.SharedPicture(), HashOf(place.Data())};
}

// The place whose state equals `state`, or -1.
int FindState(const std::array<PlaceState, kPlaces>& states, const PlaceState& state) {
    // This is a linear search, and when several places hold equal states the lowest index is
    // returned.
    for (size_t i = 0; i < kPlaces; ++i) {
        if (states[i] == state) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

struct GalleryHistory::Snapshot {
    std::array<PlaceState, kPlaces> places;
    GalleryParams params;
    GalleryDescription description;

    void Take(const Gallery& gallery) {
        // before_ is reused from command to command, so Take overwrites every field.
        for (size_t i = 0; i < kPlaces; ++i) {
            places[i] = StateOf(gallery.Place(static_cast<int>(i)));
        }
        params = gallery.Params();
        description = gallery.DescriptionArea();
    }
};

struct PlaceChange {
    uint8_t index = 0;
    // The place whose card after the step is this place's card before it, and the reverse; -1
    // when this place's own bytes and picture below make it.
    int8_t beforeFrom = -1;
    int8_t afterFrom = -1;
    ByteChanges data;
    std::shared_ptr<const Bitmap24> pictureBefore;
    std::shared_ptr<const Bitmap24> pictureAfter;
};

struct GalleryHistory::Step {
    std::vector<PlaceChange> places;
    ByteChanges params;
    ByteChanges description;
};

GalleryHistory::GalleryHistory(size_t depth)
    : depth_(depth == 0 ? 1 : depth), before_(std::make_unique<Snapshot>()) {}

GalleryHistory::~GalleryHistory() = default;

void GalleryHistory::Begin(const Gallery& gallery) {
    // Only the outermost Begin takes the snapshot; nested calls just count.
    if (nesting_++ == 0) {
        before_->Take(gallery);
        pending_ = true;
    }
}

bool GalleryHistory::Commit(const Gallery& gallery) {
    // A Commit without a Begin returns false, and an inner Commit only decrements the count.
    // pending_ is false when Undo or Redo ran during the command, and then nothing is recorded.
    if (nesting_ == 0 || --nesting_ > 0 || !pending_) {
        return false;
    }
    pending_ = false;
    std::array<PlaceState, kPlaces> after;
    for (size_t i = 0; i < kPlaces; ++i) {
        after[i] = StateOf(gallery.Place(static_cast<int>(i)));
    }
    const std::array<PlaceState, kPlaces>& before = before_->places;
    Step step;
    for (size_t i = 0; i < kPlaces; ++i) {
        if (before[i] == after[i]) {
            continue;
        }
        PlaceChange change;
        change.index = static_cast<uint8_t>(i);
        // Example: when places 3 and 5 swap cards, each change points at the other place in both
        // directions, so neither stores bytes or pictures.
        change.beforeFrom = static_cast<int8_t>(FindState(after, before[i]));
        change.afterFrom = static_cast<int8_t>(FindState(before, after[i]));
        // When either side has no match the data difference is stored, and a picture is kept only
        // for the side without a match.
        if (change.beforeFrom < 0 || change.afterFrom < 0) {
            change.data = ByteChanges(before[i].data.Bytes(), after[i].data.Bytes());
            if (change.beforeFrom < 0) {
                change.pictureBefore = before[i].picture;
            }
            if (change.afterFrom < 0) {
                change.pictureAfter = after[i].picture;
            }
        }
        step.places.push_back(std::move(change));
    }
    // Capacity is trimmed because the step may be held for a long time and MemoryBytes counts
    // capacity.
    step.places.shrink_to_fit();
    step.params = ByteChanges(before_->params.Bytes(), gallery.Params().Bytes());
    step.description = ByteChanges(before_->description.Bytes(), gallery.DescriptionArea().Bytes());
    if (step.places.empty() && step.params.Empty() && step.description.Empty()) {
        return false;
    }
    // A new step discards every undone step after applied_.
    steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(applied_), steps_.end());
    if (saved_ != kNever && saved_ > applied_) {
        saved_ = kNever;  // that state was undone and is now replaced
    }
    steps_.push_back(std::make_unique<Step>(std::move(step)));
    ++applied_;
    // Dropping the oldest step shifts every count down by one, and a saved state at count 0 falls
    // off. Example: with depth 100 and saved_ 40, the 101st step leaves saved_ at 39.
    if (steps_.size() > depth_) {
        steps_.pop_front();
        --applied_;
        saved_ = saved_ == 0 || saved_ == kNever ? kNever : saved_ - 1;
    }
    return true;
}

namespace {

// Sets every changed place to its state on one side of the step, read from the gallery as it is
// on the other side.
HistoryEffect Replay(Gallery& gallery, const std::vector<PlaceChange>& changes, bool forward) {
    struct Target {
        int index;
        GalleryCardData data;
        std::shared_ptr<const Bitmap24> picture;
    };
    // All targets are read before any place is restored, so a move reads its source card as it was
    // before this replay; in a swap of 3 and 5 both reads come first.
    std::vector<Target> targets;
    targets.reserve(changes.size());
    HistoryEffect effect;
    for (const PlaceChange& change : changes) {
        const int from = forward ? change.afterFrom : change.beforeFrom;
        Target target{change.index, {}, {}};
        if (from >= 0) {
            const GalleryPlace& source = gallery.Place(from);
            target.data = source.Data();
            target.picture = source.SharedPicture();
        } else {
            // A place without a source starts from its own current data and applies the byte
            // difference in the chosen direction.
            target.data = gallery.Place(change.index).Data();
            forward ? change.data.Redo(target.data.Bytes()) : change.data.Undo(target.data.Bytes());
            target.picture = forward ? change.pictureAfter : change.pictureBefore;
        }
        targets.push_back(std::move(target));
        effect.places.push_back(change.index);
    }
    for (Target& target : targets) {
        gallery.Place(target.index).Restore(target.data, std::move(target.picture));
    }
    return effect;
}

}  // namespace

HistoryEffect GalleryHistory::Undo(Gallery& gallery) {
    pending_ = false;
    if (!CanUndo()) {
        return {};
    }
    // Undo takes step applied_-1 backward, and Redo takes step applied_ forward; the parameter and
    // description differences follow the same direction.
    const Step& step = *steps_[--applied_];
    HistoryEffect effect = Replay(gallery, step.places, false);
    step.params.Undo(gallery.Params().Bytes());
    step.description.Undo(gallery.DescriptionArea().Bytes());
    effect.params = !step.params.Empty();
    effect.description = !step.description.Empty();
    return effect;
}

HistoryEffect GalleryHistory::Redo(Gallery& gallery) {
    pending_ = false;
    if (!CanRedo()) {
        return {};
    }
    const Step& step = *steps_[applied_++];
    HistoryEffect effect = Replay(gallery, step.places, true);
    step.params.Redo(gallery.Params().Bytes());
    step.description.Redo(gallery.DescriptionArea().Bytes());
    effect.params = !step.params.Empty();
    effect.description = !step.description.Empty();
    return effect;
}

void GalleryHistory::Clear() {
    steps_.clear();
    applied_ = 0;
    // With saved_ and applied_ both 0, AtSaved is true.
    saved_ = 0;
    pending_ = false;
}

size_t GalleryHistory::MemoryBytes(const Gallery& gallery) const {
    // Pictures the gallery still holds are entered first and so are never counted. Any other
    // picture is counted once, however many changes share it.
    std::unordered_set<const Bitmap24*> counted;
    for (int i = 0; i < Gallery::kPlaces; ++i) {
        counted.insert(gallery.Place(i).SharedPicture().get());
    }
    size_t bytes = sizeof(Snapshot);
    const auto countPicture = [&](const std::shared_ptr<const Bitmap24>& picture) {
        if (picture && counted.insert(picture.get()).second) {
            bytes += sizeof(Bitmap24) + picture->ByteSize();
        }
    };
    for (const auto& held : steps_) {
        const Step& step = *held;
        bytes += sizeof(Step) + step.places.capacity() * sizeof(PlaceChange) +
                 step.params.MemoryBytes() + step.description.MemoryBytes();
        for (const PlaceChange& change : step.places) {
            bytes += change.data.MemoryBytes();
            countPicture(change.pictureBefore);
            countPicture(change.pictureAfter);
        }
    }
    return bytes;
}

}  // namespace kw
