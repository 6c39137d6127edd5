#include "card/CardPlacement.h"

#include <algorithm>
#include <utility>

#include "card/CardComposer.h"

namespace kw {
namespace {

constexpr int kCardWidth = CardComposer::kCardWidth;
constexpr int kCardHeight = CardComposer::kCardHeight;
constexpr uint8_t kNoPictureGrey = 110;

// A card edge at v in client coordinates, held so that the card of that size lies within
// [low, high) of the scrolled content.
int HoldWithin(int v, int scroll, int low, int high, int size) {
    if (v + scroll < low) {
        return low - scroll;
    }
    if (v + scroll > high - size) {
        return high - scroll - size;
    }
    return v;
}

}  // namespace

bool CardPlacement::SetPicture(const PictureSource* source) {
    return std::exchange(source_, source) != source;
}

bool CardPlacement::MoveTo(int x, int y) {
    const bool moved = x != left_ || y != top_;
    left_ = x;
    top_ = y;
    return moved;
}

bool CardPlacement::MoveBy(int dx, int dy) {
    return MoveTo(ClampX(left_ + dx), ClampY(top_ + dy));
}

bool CardPlacement::DragTo(int x, int y) {
    // The card moves with the pointer, so the press point stays where it was on the card.
    return dragging_ && MoveTo(ClampX(x + left_ - pressX_), ClampY(y + top_ - pressY_));
}

bool CardPlacement::SetScrollOffsetX(int value) {
    return std::exchange(scrollX_, value) != value;
}

bool CardPlacement::SetScrollOffsetY(int value) {
    return std::exchange(scrollY_, value) != value;
}

bool CardPlacement::SetPictureBounds(const Rect& rect) {
    bounds_.Left = std::max(rect.Left, 0);
    bounds_.Top = std::max(rect.Top, 0);
    bounds_.Right = rect.Left < 0 ? rect.Right - rect.Left : rect.Right;
    bounds_.Bottom = rect.Top < 0 ? rect.Bottom - rect.Top : rect.Bottom;
    return MoveTo(ClampX(left_), ClampY(top_));
}

int CardPlacement::ClampX(int v) const {
    return HoldWithin(v, scrollX_, bounds_.Left, bounds_.Right, kCardWidth);
}

int CardPlacement::ClampY(int v) const {
    return HoldWithin(v, scrollY_, bounds_.Top, bounds_.Bottom, kCardHeight);
}

void CardPlacement::Press(int x, int y) {
    pressX_ = x;
    pressY_ = y;
    dragging_ = true;
}

void CardPlacement::Capture(Bitmap24& crop) const {
    if (crop.Width() != kCardWidth || crop.Height() != kCardHeight) {
        crop.SetSize(kCardWidth, kCardHeight);
    }
    if (source_ != nullptr && source_->Picture != nullptr) {
        const Bitmap24& picture = *source_->Picture;
        const int x = left_ - source_->Left;
        const int y = top_ - source_->Top;
        // Whatever of the card lies beyond the picture stays black.
        if (x < 0 || y < 0 || x + kCardWidth > picture.Width() ||
            y + kCardHeight > picture.Height()) {
            crop.Fill(0, 0, 0);
        }
        crop.CopyRect(picture, x, y, kCardWidth, kCardHeight, 0, 0);
    } else {
        crop.Fill(kNoPictureGrey, kNoPictureGrey, kNoPictureGrey);
    }
}

}  // namespace kw
