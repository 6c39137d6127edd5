// The gallery window's keyboard: a current card that the navigation keys move, a selection
// that Shift extends, and the keys that act on the current card or the selection.
#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include "app/gallery/GalleryPlaceImage.h"
#include "app/gallery/GalleryWindow.h"
#include "app/widgets/ScrollBox.h"

namespace kw {
namespace {

// kLast is the index of the last place in the grid.
constexpr int kLast = Gallery::kPlaces - 1;

bool IsNavigation(int key) {
    switch (key) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            return false;
    }
}

// Only the arrows move a card with Ctrl; Ctrl with Home, End or a page key falls to the else
// branch and is not taken.
bool IsArrow(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
}

}  // namespace

bool GalleryWindow::NavigationKey(const QKeyEvent& event) {
    const int key = event.key();
    // The keypad flag is dropped, so keypad arrows behave like the main ones.
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    if (IsNavigation(key)) {
        if (mods == Qt::ControlModifier && IsArrow(key)) {
            RunCommand([&] { MoveCardByKey(NavigationTarget(key)); });
        } else if (mods == Qt::NoModifier || mods == Qt::ShiftModifier) {
            // Without a modifier the current place moves. With Shift, the selection spans from the
            // anchor to the new place.
            MoveCurrent(NavigationTarget(key), mods == Qt::ShiftModifier);
        } else {
            // A navigation key with any other modifiers is left to other handlers.
            return false;
        }
        return true;
    }
    // Enter, Delete and Space act only without a modifier.
    if (mods != Qt::NoModifier) {
        return false;
    }
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter is consumed even with no current card, so in that case it does nothing.
            if (CurrentCard() != nullptr) {
                Action("ActionCardParams")->trigger();
            }
            return true;
        case Qt::Key_Delete:
            Action("ActionDelete")->trigger();
            return true;
        case Qt::Key_Space:
            Action("ActionLockImage")->trigger();
            return true;
        default:
            return false;
    }
}

// The place a navigation key leads to from the current one; with none, the first place shown.
int GalleryWindow::NavigationTarget(int key) const {
    if (currentPlace_ < 0) {
        return key == Qt::Key_End ? kLast : 0;
    }
    // The row height comes from place 0 plus the vertical spacing. Example: a 500-pixel viewport
    // with 160-pixel rows gives 3 page rows, so with 4 columns PageDown moves 12 places. The
    // max(1, …) calls keep this at least one row when the row height is zero or the viewport is
    // shorter than a row.
    const int rowHeight = places_[0]->height() + spacingV_;
    const int pageRows = std::max(1, scrollBox_->viewport()->height() / std::max(1, rowHeight));
    int target = currentPlace_;
    switch (key) {
        case Qt::Key_Left:
            target -= 1;
            break;
        case Qt::Key_Right:
            target += 1;
            break;
        case Qt::Key_Up:
            target -= columns_;
            break;
        case Qt::Key_Down:
            target += columns_;
            break;
        case Qt::Key_PageUp:
            target -= columns_ * pageRows;
            break;
        case Qt::Key_PageDown:
            target += columns_ * pageRows;
            break;
        case Qt::Key_Home:
            target = 0;
            break;
        case Qt::Key_End:
            target = kLast;
            break;
        default:
            break;
    }
    // Up from the first row and Down from the last stay where they are, as in any grid.
    if ((key == Qt::Key_Up || key == Qt::Key_Down) && (target < 0 || target > kLast)) {
        return currentPlace_;
    }
    return std::clamp(target, 0, kLast);
}

void GalleryWindow::MoveCurrent(int index, bool extend) {
    if (index < 0 || index > kLast) {
        return;
    }
    // The anchor is left as it is, so repeated Shift+arrows grow or shrink the range from the same
    // place.
    if (extend && anchorPlace_ >= 0) {
        SelectRange(anchorPlace_, index);
    } else {
        SelectOnly(index);
    }
    ScrollToPlace(index);
}

// Ctrl with an arrow: the card goes one place on, as a drag there would take it.
void GalleryWindow::MoveCardByKey(int target) {
    const int source = currentPlace_;
    const GalleryPlace* card = CurrentCard();
    // A clamped target can equal the source, for example Ctrl+Left at place 0; nothing happens
    // then.
    if (card == nullptr || target == source) {
        return;
    }
    if (card->Locked() || model_.Place(target).Locked()) {
        QApplication::beep();  // as a drag onto or of a locked card is refused
        return;
    }
    MoveCardTo(source, target);
    ScrollToPlace(target);
}

// One card to another place, as a drag or Ctrl+arrow takes it; it stays the current card.
void GalleryWindow::MoveCardTo(int source, int target) {
    model_.MoveCard(source, target);
    // Every place from the lower index to the higher one is redrawn and gets a fresh hint,
    // covering both ends and any place between that the move may have changed.
    for (int i = std::min(source, target); i <= std::max(source, target); ++i) {
        RenderPlace(i, true);
        UpdateHint(i);
    }
    SelectOnly(target);
}

// The unlocked cards of the selection move as one block: the dragged one onto the target.
void GalleryWindow::DropSelection(int target) {
    std::vector<int> cards;
    for (const int index : UsedSelection()) {
        // Locked cards of the selection stay where they are and are left out of the block.
        if (!model_.Place(index).Locked()) {
            cards.push_back(index);
        }
    }
    const std::vector<int> placed = model_.MoveCards(cards, drag_.source, target);
    // A block move can touch places anywhere in the grid, so all of them are redrawn and all hints
    // updated.
    RenderPlace(-1, true);
    UpdateHint(-1);
    selected_.reset();
    for (const int index : placed) {
        selected_.set(static_cast<size_t>(index));
    }
    anchorPlace_ = placed.front();
    // The dragged card's position in cards is also its position in placed, so the current place
    // follows it to where it landed.
    const auto dragged = std::find(cards.begin(), cards.end(), drag_.source) - cards.begin();
    SetCurrentPlace(placed[static_cast<size_t>(dragged)]);
    UpdateMarks();
}

void GalleryWindow::SelectOnly(int index) {
    selected_.reset();
    if (index >= 0) {
        selected_.set(static_cast<size_t>(index));
    }
    // With index -1, the selection, the anchor and the current place are all cleared; a later
    // Shift move then selects just one place.
    anchorPlace_ = index;
    SetCurrentPlace(index);
    UpdateMarks();
}

void GalleryWindow::SelectRange(int from, int to) {
    selected_.reset();
    for (int i = std::min(from, to); i <= std::max(from, to); ++i) {
        selected_.set(static_cast<size_t>(i));
    }
    // The range is inclusive in either order; the current place moves to 'to', and the anchor
    // stays put.
    SetCurrentPlace(to);
    UpdateMarks();
}

void GalleryWindow::SelectAll() {
    selected_.reset();
    for (int i = 0; i < Gallery::kPlaces; ++i) {
        // Only used places are selected.
        selected_.set(static_cast<size_t>(i), model_.Place(i).Used());
    }
    if (currentPlace_ < 0 || !selected_.test(static_cast<size_t>(currentPlace_))) {
        // If the current place is not selected, it moves to the first used place: the scan starts
        // at 0 and stops at the first set bit. When there are no cards it becomes -1.
        const int first = model_.LastUsedIndex() >= 0 ? 0 : -1;
        int current = first;
        while (current >= 0 && !selected_.test(static_cast<size_t>(current))) {
            ++current;
        }
        SetCurrentPlace(current);
    }
    UpdateMarks();
}

std::vector<int> GalleryWindow::SelectedPlaces() const {
    std::vector<int> places;
    for (int i = 0; i < Gallery::kPlaces; ++i) {
        // With no selection, the current place stands in for one; with neither, the result is
        // empty.
        if (selected_.test(static_cast<size_t>(i)) || (selected_.none() && i == currentPlace_)) {
            places.push_back(i);
        }
    }
    return places;
}

void GalleryWindow::UpdateMarks() {
    UpdateStatus();
    UpdateCardActions();
    for (int i = 0; i < Gallery::kPlaces; ++i) {
        places_[static_cast<size_t>(i)]->SetMarks(
            i == currentPlace_, selected_.test(static_cast<size_t>(i)) && selected_.count() > 1);
    }
}

void GalleryWindow::ScrollToPlace(int index) {
    if (index < 0 || index > kLast) {
        return;
    }
    const GalleryPlaceImage* place = places_[static_cast<size_t>(index)];
    const QScrollBar* bar = scrollBox_->verticalScrollBar();
    // Adding the scroll value turns the place's viewport position into a content position, padded
    // by the spacing. The view scrolls only as far as needed: to the top edge if the place is
    // above the view, to the bottom edge if it is below, and not at all if it is already visible.
    const int top = place->y() + bar->value() - spacingV_;
    const int bottom = place->y() + place->height() + bar->value() + spacingV_;
    const int height = scrollBox_->viewport()->height();
    if (top < bar->value()) {
        ScrollTo(top);
    } else if (bottom > bar->value() + height) {
        ScrollTo(bottom - height);
    }
}

}  // namespace kw
