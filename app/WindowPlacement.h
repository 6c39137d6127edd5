#pragma once

#include <QPoint>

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

// Maximises the window, or gives it the stored size and then the stored place, centred on its
// screen by default; both held to the free area of the screen at that place (see
// HoldToWorkArea).
void ApplyWindowPlacement(QWidget& window, const IniDocument& ini, const WindowPlacementKeys& keys);

// Moves a window of its present size to a stored place, held to the free area of the screen
// there.
void MoveWithinScreen(QWidget& window, QPoint place);

}  // namespace kw
