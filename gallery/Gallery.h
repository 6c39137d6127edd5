#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/FileLock.h"
#include "base/FileStamp.h"
#include "gallery/GalleryPlace.h"
#include "gallery/GalleryRecords.h"

namespace kw {

// The numbers of common, rare and unique cards of a gallery and their total.
struct CardCounts {
    int Common = 0;
    int Rare = 0;
    int Unique = 0;
    int Total = 0;
};

// A gallery in memory: exactly 99 places (index 0..98, place number index + 1), the
// parameters and the description. Rearrangements exchange whole cards between places.
class Gallery {
public:
    static constexpr int kPlaces = 99;

    Gallery() { Reset(); }
    Gallery(Gallery&&) noexcept = default;
    Gallery& operator=(Gallery&&) noexcept = default;
    Gallery(const Gallery&) = delete;
    Gallery& operator=(const Gallery&) = delete;

    // 99 free places, an empty description, the parameters' reset values.
    void Reset();

    // False when no such file exists. Any other failure (a wrong tag, damaged or hostile
    // content) throws kw::Error; the gallery is then left exactly as it was.
    bool LoadFromFile(const std::filesystem::path& fileName);
    // The same for a file the user named: a missing one throws kw::Error with the reason too.
    void Load(const std::filesystem::path& fileName);
    // Writes beside the target and renames over it, so a failure leaves the old file whole.
    // Holds the file's advisory lock while it checks and writes, and refuses (kw::Error) to
    // replace the file this gallery was loaded from or saved to when another program has
    // changed it since, so no one's edit is lost without a word.
    void SaveToFile(const std::filesystem::path& fileName) const;
    // The same with the file's lock already held, for a load-change-save under one lock.
    void SaveToFile(const std::filesystem::path& fileName, const FileLock& held) const;

    // The card at that place, or nullptr outside 0..98.
    GalleryPlace* CardAt(int index);
    const GalleryPlace* CardAt(int index) const;
    // Like CardAt, but throws kw::Error naming the place number when it is out of range.
    GalleryPlace& Place(int index);
    const GalleryPlace& Place(int index) const;

    GalleryParams& Params() { return params_; }
    const GalleryParams& Params() const { return params_; }
    GalleryDescription& DescriptionArea() { return description_; }
    const GalleryDescription& DescriptionArea() const { return description_; }
    std::string Description() const { return description_.Text(); }
    void SetDescription(std::string_view text) { description_.SetText(text); }

    // Moves the card at `from` to `to`; the cards between shift towards `from`, passing over
    // locked cards, which keep their places. Throws kw::Error unless both places exist, differ
    // and hold no locked card.
    void MoveCard(int from, int to);
    // Moves several cards as one: the dragged one (among `cards`) to `to`, the others in their
    // order on either side of it, the cards they leave and pass shifting over, past locked
    // cards, which keep their places. Returns the places the moved cards take, in order.
    // Throws kw::Error unless the places exist and hold no locked card. One card moves as
    // MoveCard moves it.
    std::vector<int> MoveCards(const std::vector<int>& cards, int dragged, int to);
    // Moves the used unlocked cards, in order, into the free places in front of them.
    void CompressCards();
    // Permutes the used unlocked cards among their own places with the program-wide generator.
    void ShuffleCards();
    // Locks or unlocks every used card.
    void SetAllLocked(bool value);

    // ",NN,NN," for the free places, empty when there is none.
    std::string FreePlaces() const;
    int LastUsedIndex() const;   // -1 for an empty gallery
    int FirstFreeIndex() const;  // -1 for a full gallery
    CardCounts CountCards() const;

private:
    void Exchange(int a, int b) {
        std::swap(cards_[static_cast<size_t>(a)], cards_[static_cast<size_t>(b)]);
    }
    GalleryPlace& At(int index) { return *cards_[static_cast<size_t>(index)]; }
    const GalleryPlace& At(int index) const { return *cards_[static_cast<size_t>(index)]; }

    std::array<std::unique_ptr<GalleryPlace>, kPlaces> cards_;
    GalleryParams params_;
    GalleryDescription description_;
    // The file last read or written and its stamp then; a save compares it with the file now.
    mutable std::filesystem::path knownFile_;
    mutable std::optional<FileStamp> knownStamp_;
};

// The parameters of a gallery just reset: quality 85, replace existing files, seed locked.
GalleryParams ResetGalleryParams();

// Two-digit place number of an index: 0 -> "01".
std::string PlaceNumber(int index);

}  // namespace kw
