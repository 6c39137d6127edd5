/*
 * Holds the gallery's 99 card places as owned pointers, so rearranging swaps or rotates pointers
 * instead of copying cards. Loading records the file's normalized path and stamp. Each later save
 * compares both with the file on disk and refuses to overwrite a file another program changed,
 * then records the new stamp. MoveCard, MoveCards, CompressCards and ShuffleCards all leave locked
 * cards where they are. The free functions give the reset parameters and the two-digit place
 * numbers.
 */
#include "gallery/Gallery.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/Error.h"
#include "base/RandomGenerator.h"
#include "gallery/GalleryFile.h"

namespace kw {

GalleryParams ResetGalleryParams() {
    GalleryParams params;
    params.SetJpegQuality(85);
    params.SetReplaceMode(FileReplaceMode::Replace);
    params.SetGeneratorLock(1);
    return params;
}

// The digits come from number / 10 and number % 10, so index 8 gives "09" and 98 gives "99".
std::string PlaceNumber(int index) {
    const int number = index + 1;
    return std::string(1, static_cast<char>('0' + number / 10)) +
           static_cast<char>('0' + number % 10);
}

namespace {

// Absolute and normalized, so "./g.kwg" and the full path compare equal. If absolute() fails, the
// name as given is used.
std::filesystem::path SamePathKey(const std::filesystem::path& fileName) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(fileName, ec);
    return (ec ? fileName : absolute).lexically_normal();
}

}  // namespace

void Gallery::Reset() {
    for (auto& card : cards_) {
        // Each place gets a fresh GalleryPlace instead of being cleared, which drops every card's
        // data.
        card = std::make_unique<GalleryPlace>();
    }
    params_ = ResetGalleryParams();
    description_ = GalleryDescription();
    knownFile_.clear();
    knownStamp_.reset();
}

bool Gallery::LoadFromFile(const std::filesystem::path& fileName) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(fileName, ec)) {
        return false;
    }
    Load(fileName);
    return true;
}

void Gallery::Load(const std::filesystem::path& fileName) {
    // Taken before reading: a file replaced in between then looks changed, never the reverse.
    const std::optional<FileStamp> stamp = StampOf(fileName);
    *this = ReadGalleryFile(fileName);
    // This is set after the assignment, which replaced knownFile_ with the read gallery's value.
    // If ReadGalleryFile throws, nothing here runs.
    knownFile_ = SamePathKey(fileName);
    knownStamp_ = stamp;
}

void Gallery::SaveToFile(const std::filesystem::path& fileName) const {
    const FileLock lock(fileName);
    SaveToFile(fileName, lock);
}

void Gallery::SaveToFile(const std::filesystem::path& fileName, const FileLock&) const {
    const std::filesystem::path key = SamePathKey(fileName);
    const std::optional<FileStamp> now = StampOf(fileName);
    // Saving is refused only for the same file with a known stamp that still exists and has a
    // different stamp. A new name, a missing file or a never-saved gallery is written.
    if (key == knownFile_ && knownStamp_ && now && *now != *knownStamp_) {
        throw Error("Файл галереи \"" + fileName.string() +
                    "\" изменён другой программой после открытия; сохраните галерею под другим "
                    "именем, чтобы не потерять ни одно из изменений");
    }
    // The written file's stamp becomes the base for the next save, so saving twice in a row does
    // not trip the check.
    knownStamp_ = WriteGalleryFile(fileName, *this);
    knownFile_ = key;
}

GalleryPlace* Gallery::CardAt(int index) {
    return index >= 0 && index < kPlaces ? &At(index) : nullptr;
}

const GalleryPlace* Gallery::CardAt(int index) const {
    return index >= 0 && index < kPlaces ? &At(index) : nullptr;
}

GalleryPlace& Gallery::Place(int index) {
    // The non-const overload goes through the const one so that both share the range check.
    return const_cast<GalleryPlace&>(std::as_const(*this).Place(index));
}

const GalleryPlace& Gallery::Place(int index) const {
    if (index < 0 || index >= kPlaces) {
        throw Error("Нет места с номером " + std::to_string(index + 1) + ": места от 1 до 99");
    }
    return At(index);
}

void Gallery::MoveCard(int from, int to) {
    // Both Place calls run first, so an out-of-range place throws before the same-place and lock
    // checks.
    const bool locked = Place(from).Locked() || Place(to).Locked();
    if (from == to) {
        throw Error("Карточка уже на месте " + PlaceNumber(to));
    }
    if (locked) {
        throw Error("Заблокированная карточка не перемещается");
    }
    const auto first = cards_.begin();
    if (from < to) {
        // The rotation puts `from`'s card at `to` and shifts the cards between one place towards
        // `from`. The loop then walks back and swaps each locked card that moved forward one step,
        // until every locked card is back in place. With [A,L,M,C] where L and M are locked, from
        // 0 and to 3: rotate gives [L,M,C,A], and the two swaps give [C,L,M,A].
        std::rotate(first + from, first + from + 1, first + to + 1);
        for (int p = to - 1; p > from; --p) {
            if (!At(p).Locked() && At(p - 1).Locked()) {
                Exchange(p, p - 1);
            }
        }
    } else {
        std::rotate(first + to, first + from, first + from + 1);
        for (int p = to + 1; p < from; ++p) {
            if (!At(p).Locked() && At(p + 1).Locked()) {
                Exchange(p, p + 1);
            }
        }
    }
}

std::vector<int> Gallery::MoveCards(const std::vector<int>& cards, int dragged, int to) {
    std::vector<int> sorted = cards;
    std::sort(sorted.begin(), sorted.end());
    // Duplicates are dropped, so a place listed twice moves once.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (const int place : sorted) {
        if (Place(place).Locked()) {
            throw Error("Заблокированная карточка не перемещается");
        }
    }
    const auto draggedAt = std::find(sorted.begin(), sorted.end(), dragged);
    if (draggedAt == sorted.end()) {
        throw Error("Перетаскиваемая карточка не среди перемещаемых");
    }
    if (sorted.size() == 1) {
        MoveCard(dragged, to);
        return {to};
    }
    // Only the block case checks `to` here; one card is checked inside MoveCard.
    if (Place(to).Locked()) {
        throw Error("Заблокированная карточка не перемещается");
    }
    // The open places in order; the moved block leaves them and goes back in as one.
    std::vector<int> open;
    std::vector<std::unique_ptr<GalleryPlace>> rest;
    std::vector<std::unique_ptr<GalleryPlace>> block;
    // The position of `to` among the unlocked places; the block is placed by that position, not by
    // the place index.
    int toAt = 0;
    for (int p = 0; p < kPlaces; ++p) {
        if (At(p).Locked()) {
            continue;
        }
        if (p == to) {
            toAt = static_cast<int>(open.size());
        }
        open.push_back(p);
        const bool moved = std::binary_search(sorted.begin(), sorted.end(), p);
        (moved ? block : rest).push_back(std::move(cards_[static_cast<size_t>(p)]));
    }
    const int before = static_cast<int>(draggedAt - sorted.begin());
    // The block starts `before` slots ahead so that the dragged card lands on `to`, and is clamped
    // to fit. For example, with no locks, cards {3,5,8}, dragged 5 and to 10: toAt 10, before 1,
    // at 9. The cards go to 9, 10 and 11, which is also what the function returns.
    const int at = std::clamp(toAt - before, 0, static_cast<int>(rest.size()));
    rest.insert(rest.begin() + at, std::make_move_iterator(block.begin()),
                std::make_move_iterator(block.end()));
    for (size_t i = 0; i < open.size(); ++i) {
        cards_[static_cast<size_t>(open[i])] = std::move(rest[i]);
    }
    return {open.begin() + at, open.begin() + at + static_cast<std::ptrdiff_t>(sorted.size())};
}

void Gallery::CompressCards() {
    int hole = 0;
    for (int scan = 0; scan < kPlaces; ++scan) {
        // A used locked card also counts as used, so `hole` never points at a locked card and
        // nothing is swapped into its place.
        while (hole < kPlaces && At(hole).Used()) {
            ++hole;
        }
        // With free 0, A at 1, locked L at 2, free 3 and B at 4, the result is A, B, L, free,
        // free.
        if (scan > hole && At(scan).Used() && !At(scan).Locked()) {
            Exchange(scan, hole);
        }
    }
}

void Gallery::ShuffleCards() {
    std::array<bool, kPlaces> movable{};
    std::vector<std::unique_ptr<GalleryPlace>> pool;
    for (int p = 0; p < kPlaces; ++p) {
        movable[static_cast<size_t>(p)] = At(p).Used() && !At(p).Locked();
        if (movable[static_cast<size_t>(p)]) {
            pool.push_back(std::move(cards_[static_cast<size_t>(p)]));
        }
    }
    for (int p = 0; p < kPlaces; ++p) {
        if (movable[static_cast<size_t>(p)]) {
            // Each movable place takes one card drawn from the pool, and that card is removed from
            // the pool. Every card lands exactly once and only on places that held movable cards.
            const auto r = static_cast<std::ptrdiff_t>(Random(static_cast<uint32_t>(pool.size())));
            cards_[static_cast<size_t>(p)] = std::move(pool[static_cast<size_t>(r)]);
            pool.erase(pool.begin() + r);
        }
    }
}

void Gallery::SetAllLocked(bool value) {
    for (auto& card : cards_) {
        if (card->Used()) {
            card->Data().SetLocked(value);
        }
    }
}

std::string Gallery::FreePlaces() const {
    std::string text;
    for (int p = 0; p < kPlaces; ++p) {
        if (!At(p).Used()) {
            // Free places 3 and 12 (indices 2 and 11) give ",03,12,". The closing comma is added
            // only when at least one place is free.
            text += ',' + PlaceNumber(p);
        }
    }
    if (!text.empty()) {
        text += ',';
    }
    return text;
}

int Gallery::LastUsedIndex() const {
    for (int p = kPlaces - 1; p >= 0; --p) {
        if (At(p).Used()) {
            return p;
        }
    }
    return -1;
}

int Gallery::FirstFreeIndex() const {
    for (int p = 0; p < kPlaces; ++p) {
        if (!At(p).Used()) {
            return p;
        }
    }
    return -1;
}

CardCounts Gallery::CountCards() const {
    CardCounts counts;
    for (const auto& card : cards_) {
        if (!card->Used()) {
            continue;
        }
        switch (card->Data().CardTypeByte()) {
            case 0:
                ++counts.Common;
                break;
            case 1:
                ++counts.Rare;
                break;
            case 2:
                ++counts.Unique;
                break;
            // Type bytes other than 0–2 count in no group and are not in Total.
            default:
                break;
        }
    }
    counts.Total = counts.Common + counts.Rare + counts.Unique;
    return counts;
}

}  // namespace kw
