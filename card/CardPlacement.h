#pragma once

#include "base/Bitmap24.h"

namespace kw {

struct Rect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// The picture the crop is taken from and where it lies in the container's client area.
// Owned by the window; the placement only reads it.
struct PictureSource {
    const Bitmap24* Picture = nullptr;
    int Left = 0;
    int Top = 0;
};

// Where the card lies over the picture, in the container's client coordinates: held within the
// picture's bounds, moved by steps or dragged from a press point, and the crop under it. The
// scroll offsets say how far the container has scrolled, so that the bounds hold the card in
// content coordinates. The on-screen card shows what this decides.
class CardPlacement {
public:
    // True when the source changed.
    bool SetPicture(const PictureSource* source);
    const PictureSource* Picture() const { return source_; }

    int Left() const { return left_; }
    int Top() const { return top_; }
    const Rect& PictureBounds() const { return bounds_; }

    // The moves return true when the card's position changed.
    // Puts the card at (x, y) as it is, even outside the bounds.
    bool MoveTo(int x, int y);
    // A step of (dx, dy), held within the bounds.
    bool MoveBy(int dx, int dy);
    // Where the drag has the card with the pointer at (x, y) of the card, held within the
    // bounds; only while dragging.
    bool DragTo(int x, int y);

    // True when the offset changed.
    bool SetScrollOffsetX(int value);
    bool SetScrollOffsetY(int value);
    // The picture's rectangle in client coordinates; the card is brought back within it. True
    // when that moved the card.
    bool SetPictureBounds(const Rect& rect);
    int ClampX(int v) const;
    int ClampY(int v) const;

    // The left button went down at (x, y) of the card: the drag starts from there.
    void Press(int x, int y);
    void Release() { dragging_ = false; }
    bool Dragging() const { return dragging_; }

    // The crop under the card into a card-sized bitmap: black where the card leaves the
    // picture, all grey without a picture.
    void Capture(Bitmap24& crop) const;

private:
    const PictureSource* source_ = nullptr;
    int left_ = 0, top_ = 0;
    Rect bounds_{0, 0, 800, 600};
    int scrollX_ = 0, scrollY_ = 0;
    bool dragging_ = false;
    int pressX_ = 0, pressY_ = 0;
};

}  // namespace kw
