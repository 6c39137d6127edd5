/*
 * Snaps a moved window's outer frame to nearby edges of its screen's available area through
 * SnapToWorkArea, and moves the window only when its position changes.
 */
#include "app/widgets/ScreenEdgeSnap.h"

#include <QScreen>
#include <QWidget>

#include "settings/ScreenSnap.h"

namespace kw {

void SnapToScreenEdges(QWidget& window, int zone) {
    // A maximized window, or one with no screen, is left alone.
    if (window.isMaximized() || window.screen() == nullptr) {
        return;
    }
    const QRect frame = window.frameGeometry();
    const QRect area = window.screen()->availableGeometry();
    const SnapRect snapped =
        SnapToWorkArea({frame.x(), frame.y(), frame.width(), frame.height()},
                       {area.x(), area.y(), area.width(), area.height()}, zone);
    if (snapped.Left != frame.x() || snapped.Top != frame.y()) {
        window.move(snapped.Left, snapped.Top);
    }
}

}  // namespace kw
