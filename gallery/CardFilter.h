#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "gallery/Gallery.h"

namespace kw {

// The catalogue's title of a game number as a hint part gives it (Windows-1251, ended by two
// characters that are not part of it, wrapped lines joined by CR LF); empty when the catalogue
// does not know the number.
using GameTitleLookup = std::function<std::string(std::string_view idText)>;

// The find line's filter over the gallery's cards. A card matches when the typed text (UTF-8,
// surrounding blanks ignored) occurs, without regard to case, in its game names, its game
// number or the catalogue's title of that number, or names its place number ("7", "07",
// "#07"). A free place never matches.
class CardFilter {
public:
    CardFilter() = default;
    explicit CardFilter(std::string_view utf8);

    // An empty filter dims nothing.
    bool Empty() const { return empty_; }
    bool Matches(const Gallery& gallery, int index, const GameTitleLookup& titles) const;

private:
    bool ContainedIn(std::string_view cp1251) const;

    bool empty_ = true;
    // The text upper-cased in Windows-1251; none when the code page cannot hold it, so that
    // no card text can contain it.
    std::optional<std::string> folded_;
    int placeNumber_ = 0;  // 0: the text names no place
};

}  // namespace kw
