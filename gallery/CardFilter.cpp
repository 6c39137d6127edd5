/*
 * Decides whether a gallery card matches search text typed by a user. The text is trimmed and read
 * once, as an optional place number and an upper-cased code-page string. Matches then tests the
 * card's place, its name fields and, through an optional lookup, the title linked to its game
 * number.
 */
#include "gallery/CardFilter.h"

#include <algorithm>
#include <cctype>

#include "base/Cp1251.h"

namespace kw {
namespace {

std::string_view TrimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// 1 to kPlaces for "7", "07" or "#07"; 0 for any other text.
int PlaceNumberOf(std::string_view text) {
    if (!text.empty() && text.front() == '#') {
        text.remove_prefix(1);
    }
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) {
            return std::isdigit(static_cast<uint8_t>(c));
        })) {
        return 0;
    }
    int number = 0;
    for (const char c : text) {
        number = number * 10 + (c - '0');
        if (number > Gallery::kPlaces) {
            return 0;
        }
    }
    return number;
}

// The title without the hint's two-character end, its wrapped lines joined again by spaces.
std::string TitleOfHint(std::string_view hint) {
    // For example, "A\r\nB" followed by the two end characters gives "A B".
    hint.remove_suffix(std::min<size_t>(2, hint.size()));
    std::string title;
    for (size_t i = 0; i < hint.size(); ++i) {
        if (hint.substr(i, 2) == "\r\n") {
            title += ' ';
            ++i;
        } else {
            title += hint[i];
        }
    }
    return title;
}

}  // namespace

CardFilter::CardFilter(std::string_view utf8) {
    const std::string_view text = TrimBlanks(utf8);
    empty_ = text.empty();
    // Text that the code page cannot hold leaves folded_ empty, so no text field can match, though
    // a place number still can.
    if (cp1251::CanEncode(text)) {
        folded_ = cp1251::ToUpper(cp1251::FromUtf8(text));
    }
    placeNumber_ = PlaceNumberOf(text);
}

bool CardFilter::ContainedIn(std::string_view cp1251) const {
    // Both sides are upper-cased in the code page, so the search ignores case, including for
    // Cyrillic letters.
    return folded_.has_value() && cp1251::ToUpper(cp1251).find(*folded_) != std::string::npos;
}

bool CardFilter::Matches(const Gallery& gallery, int index, const GameTitleLookup& titles) const {
    const GalleryPlace& card = gallery.Place(index);
    if (!card.Used()) {
        return false;
    }
    // index counts from 0 and place numbers from 1, so "#1" matches index 0. Blank text matches
    // every used card.
    if (empty_ || placeNumber_ == index + 1) {
        return true;
    }
    const GalleryCardData& data = card.Data();
    if (ContainedIn(data.GameName()) || ContainedIn(data.GameName2()) ||
        ContainedIn(data.GameNumber())) {
        return true;
    }
    const std::string number = data.GameNumber();
    // The title lookup is optional and needs a game number to look up.
    if (!titles || number.empty()) {
        return false;
    }
    const std::string hint = titles(number);
    return !hint.empty() && ContainedIn(TitleOfHint(hint));
}

}  // namespace kw
