/*
 * Restores a window's stored size and place from the settings file, and keeps windows on the free
 * area of a screen. ApplyWindowPlacement sizes the window first and places it second. That order
 * lets the centred default and the hold to the work area both use the size the window really took.
 * MoveWithinScreen does the placing, and it also serves on its own when only a place is restored.
 */
#include "app/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "settings/IniDocument.h"
#include "settings/ScreenSnap.h"

namespace kw {
namespace {

// The free area of the screen that holds the point, else of the window's own screen.
SnapRect AvailableAreaAt(const QWidget& window, QPoint point) {
    // The screen under the stored point comes first, so a window kept on a second monitor comes
    // back there. With no screen at all, the empty rect is returned.
    const QScreen* screen = QGuiApplication::screenAt(point);
    if (screen == nullptr) {
        screen = window.screen();
    }
    if (screen == nullptr) {
        return {};
    }
    const QRect area = screen->availableGeometry();
    return {area.x(), area.y(), area.width(), area.height()};
}

}  // namespace

void ApplyWindowPlacement(QWidget& window, const IniDocument& ini,
                          const WindowPlacementKeys& keys) {
    if (settings::Read(ini, keys.maximized)) {
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
        return;
    }
    // Cleared first so that the resize and move below act on the normal geometry, not on a
    // maximised one.
    window.setWindowState(window.windowState() & ~Qt::WindowMaximized);
    const QRect screen = window.screen()->geometry();
    const QPoint stored(settings::Read(ini, keys.left, screen.x()),
                        settings::Read(ini, keys.top, screen.y()));
    const SnapRect area = AvailableAreaAt(window, stored);
    // Held at the area's own corner, so only the width and height are limited here; the place is
    // held later by MoveWithinScreen.
    const SnapRect size = HoldToWorkArea(
        {area.Left, area.Top, settings::Read(ini, keys.width), settings::Read(ini, keys.height)},
        area);
    window.resize(size.Width, size.Height);
    // Centred by default, on the size the window really took.
    const QPoint centred(screen.x() + settings::CenteredEdge(screen.width(), window.width()),
                         screen.y() + settings::CenteredEdge(screen.height(), window.height()));
    MoveWithinScreen(window, {settings::Read(ini, keys.left, centred.x()),
                              settings::Read(ini, keys.top, centred.y())});
}

void MoveWithinScreen(QWidget& window, QPoint place) {
    const SnapRect held = HoldToWorkArea({place.x(), place.y(), window.width(), window.height()},
                                         AvailableAreaAt(window, place));
    window.move(held.Left, held.Top);
}

}  // namespace kw
