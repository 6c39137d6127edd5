#include "app/WindowPlacement.h"

#include <QScreen>
#include <QWidget>

#include "settings/IniDocument.h"

namespace kw {

void ApplyWindowPlacement(QWidget& window, const IniDocument& ini,
                          const WindowPlacementKeys& keys) {
    if (settings::Read(ini, keys.maximized)) {
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
        return;
    }
    window.setWindowState(window.windowState() & ~Qt::WindowMaximized);
    window.resize(settings::Read(ini, keys.width), settings::Read(ini, keys.height));
    const QRect area = window.screen()->geometry();
    window.move(settings::Read(ini, keys.left,
                               area.x() + settings::CenteredEdge(area.width(), window.width())),
                settings::Read(ini, keys.top,
                               area.y() + settings::CenteredEdge(area.height(), window.height())));
}

}  // namespace kw
