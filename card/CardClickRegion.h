#pragma once

namespace kw {

// What a Ctrl-click on the card toggles, by the card pixel it hits.
enum class CardRegion { CardType, Caption, SetName, CardNumber, Frame };

// The picture window (10..116 x 10..158) cycles the card type; the top band toggles the
// caption, the bottom band the set name (left half) or the card number (right half); the
// rest of the margin toggles the frame.
inline CardRegion CardClickRegion(int x, int y) {
    if (x >= 10 && x <= 116 && y >= 10 && y <= 158) {
        return CardRegion::CardType;
    }
    if (y <= 9) {
        return CardRegion::Caption;
    }
    if (y >= 159) {
        return x < 64 ? CardRegion::SetName : CardRegion::CardNumber;
    }
    return CardRegion::Frame;
}

}  // namespace kw
