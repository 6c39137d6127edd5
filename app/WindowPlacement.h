#pragma once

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
// screen by default.
void ApplyWindowPlacement(QWidget& window, const IniDocument& ini, const WindowPlacementKeys& keys);

}  // namespace kw
