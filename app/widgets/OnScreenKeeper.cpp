#include "app/widgets/OnScreenKeeper.h"

#include <algorithm>

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include "app/widgets/WindowPlacement.h"

namespace kw {
namespace {

// Windows with a place of their own on the screen; menus, tooltips and other popups are placed
// by Qt next to what opened them.
bool Kept(const QWidget& widget) {
    if (!widget.isWindow()) {
        return false;
    }
    switch (widget.windowType()) {
        case Qt::Window:
        case Qt::Dialog:
        case Qt::Tool:
            return true;
        default:
            return false;
    }
}

}  // namespace

OnScreenKeeper::OnScreenKeeper() {
    QCoreApplication::instance()->installEventFilter(this);
}

OnScreenKeeper::~OnScreenKeeper() {
    QCoreApplication::instance()->removeEventFilter(this);
}

bool OnScreenKeeper::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        if (auto* widget = qobject_cast<QWidget*>(watched); widget != nullptr && Kept(*widget)) {
            Shown(*widget);
        }
    } else if (event->type() == QEvent::Expose && !unframed_.empty()) {
        if (const auto* handle = qobject_cast<QWindow*>(watched)) {
            Exposed(*handle);
        }
    }
    return QObject::eventFilter(watched, event);
}

void OnScreenKeeper::Shown(QWidget& window) {
    FitToScreen(window);
    if (window.windowFlags().testFlag(Qt::FramelessWindowHint) || HasFrame(window)) {
        HoldOnScreen(window);
    } else if (std::find(unframed_.begin(), unframed_.end(), &window) == unframed_.end()) {
        unframed_.emplace_back(&window);
    }
}

// The first exposure comes after the window manager has framed the window, or never will.
void OnScreenKeeper::Exposed(const QWindow& handle) {
    std::erase_if(unframed_, [](const QPointer<QWidget>& window) { return window == nullptr; });
    const auto shown = std::find_if(
        unframed_.begin(), unframed_.end(),
        [&](const QPointer<QWidget>& window) { return window->windowHandle() == &handle; });
    if (shown == unframed_.end()) {
        return;
    }
    QWidget& window = **shown;
    unframed_.erase(shown);
    if (HasFrame(window)) {
        FinishPlacement(window);
    }
}

}  // namespace kw
