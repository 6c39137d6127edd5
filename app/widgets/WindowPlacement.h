#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>

#include "settings/SettingsKeys.h"

class QWidget;

namespace kw {

class IniDocument;

// The settings keys that keep a window's place.
struct WindowPlacementKeys {
    settings::BoolKey maximized;
    settings::IntKey width;
    settings::IntKey height;
    settings::PlacementKey left;
    settings::PlacementKey top;
};

// The free area of the screen that holds the most of the frame, or of the screen nearest to it
// when the frame lies on none. Empty when no screen is known.
QRect AvailableAreaNear(const QRect& frame);

// The window manager's frame around a window: its own once it has one, else that of another
// framed window of the program (the one it will get, as good as known), else none.
QMargins FrameMargins(const QWidget& window);

// Whether the window manager has put its frame around the window, so that FrameMargins is its
// own.
bool HasFrame(const QWidget& window);

// Where the top left corner of the window's frame is, or will be once the window is framed.
QPoint FramePlace(const QWidget& window);

// Makes the window, frame and all, no larger than the free area of the screen nearest to it,
// down to its minimum size; its place is left alone.
void FitToScreen(QWidget& window);

// The one rule for every window's place: the frame put at `frameTopLeft`, made no larger than
// the free area of the screen nearest to it (down to the window's minimum size) and held
// wholly inside that area. Before the window is framed its frame is guessed; the place is kept
// for FinishPlacement.
void PlaceOnScreen(QWidget& window, QPoint frameTopLeft);

// PlaceOnScreen at the window's present place.
void HoldOnScreen(QWidget& window);

// Once the window is framed: PlaceOnScreen again at the place last asked for before, now that
// the frame is known, else HoldOnScreen.
void FinishPlacement(QWidget& window);

// Maximises the window, or gives it the stored size and then the stored place, centred on its
// screen by default; both held to a screen (see PlaceOnScreen).
void ApplyWindowPlacement(QWidget& window, const IniDocument& ini, const WindowPlacementKeys& keys);

}  // namespace kw
