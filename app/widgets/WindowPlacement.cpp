#include "app/widgets/WindowPlacement.h"

#include <vector>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "settings/IniDocument.h"
#include "settings/ScreenSnap.h"

namespace kw {
namespace {

// Where PlaceOnScreen put a window's frame while the frame was still a guess.
constexpr char kAskedPlace[] = "kwAskedFramePlace";

SnapRect ToSnap(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

bool Framed(const QWindow& window) {
    return !window.flags().testFlag(Qt::FramelessWindowHint) && !window.frameMargins().isNull();
}

// Moves the window so that its client area's top left corner lands at `client`. QWidget::move
// counts from the frame it last heard of, which before the window manager's first word is none.
void MoveClientTo(QWidget& window, QPoint client) {
    window.move(window.pos() + (client - window.geometry().topLeft()));
}

QSize FrameExtra(const QMargins& m) {
    return {m.left() + m.right(), m.top() + m.bottom()};
}

// No smaller than the window's minimum: a window that cannot shrink enough keeps its top left
// corner, and with it the caption, on the screen (see PlaceOnScreen).
void ShrinkInto(QWidget& window, QSize room) {
    if (window.width() > room.width() || window.height() > room.height()) {
        window.resize(window.size().boundedTo(room));
        // Fields that now scroll widen the window by their scroll bar through its layout
        // (see FittingScrollArea); that is done now, so that the window is placed at the
        // size it keeps.
        QCoreApplication::sendPostedEvents(&window, QEvent::LayoutRequest);
    }
}

}  // namespace

QRect AvailableAreaNear(const QRect& frame) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    std::vector<SnapRect> areas;
    areas.reserve(static_cast<size_t>(screens.size()));
    for (const QScreen* screen : screens) {
        areas.push_back(ToSnap(screen->availableGeometry()));
    }
    const int nearest = NearestArea(ToSnap(frame), areas);
    return nearest < 0 ? QRect() : screens.at(nearest)->availableGeometry();
}

QMargins FrameMargins(const QWidget& window) {
    if (window.windowFlags().testFlag(Qt::FramelessWindowHint)) {
        return {};
    }
    const QWindow* own = window.windowHandle();
    if (own != nullptr && Framed(*own)) {
        return own->frameMargins();
    }
    for (const QWindow* other : QGuiApplication::topLevelWindows()) {
        if (other != own && other->isVisible() && Framed(*other)) {
            return other->frameMargins();
        }
    }
    return {};
}

bool HasFrame(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle != nullptr && Framed(*handle);
}

QPoint FramePlace(const QWidget& window) {
    const QMargins m = FrameMargins(window);
    // A shown window hears of a move by the window manager first through its handle.
    const QWindow* handle = window.windowHandle();
    const QRect client =
        handle != nullptr && handle->isVisible() ? handle->geometry() : window.geometry();
    return client.topLeft() - QPoint(m.left(), m.top());
}

void FitToScreen(QWidget& window) {
    if (window.isMaximized() || window.isFullScreen()) {
        return;
    }
    const QSize extra = FrameExtra(FrameMargins(window));
    const QRect area = AvailableAreaNear(QRect(FramePlace(window), window.size() + extra));
    if (!area.isEmpty()) {
        ShrinkInto(window, area.size() - extra);
    }
}

void PlaceOnScreen(QWidget& window, QPoint frameTopLeft) {
    if (window.isMaximized() || window.isFullScreen()) {
        return;
    }
    // A window not yet created would take the place for its frame's once it is; asking its
    // id creates it.
    if (!window.testAttribute(Qt::WA_WState_Created)) {
        window.winId();
    }
    const QMargins m = FrameMargins(window);
    const QSize extra = FrameExtra(m);
    const QRect area = AvailableAreaNear(QRect(frameTopLeft, window.size() + extra));
    QPoint held = frameTopLeft;
    if (!area.isEmpty()) {
        ShrinkInto(window, area.size() - extra);
        const QSize frame = window.size() + extra;
        const SnapRect r = HoldToWorkArea(
            {frameTopLeft.x(), frameTopLeft.y(), frame.width(), frame.height()}, ToSnap(area));
        held = {r.Left, r.Top};
    }
    MoveClientTo(window, held + QPoint(m.left(), m.top()));
    const bool guessed =
        !HasFrame(window) && !window.windowFlags().testFlag(Qt::FramelessWindowHint);
    window.setProperty(kAskedPlace, guessed ? QVariant(held) : QVariant());
}

void HoldOnScreen(QWidget& window) {
    PlaceOnScreen(window, FramePlace(window));
}

void FinishPlacement(QWidget& window) {
    const QVariant asked = window.property(kAskedPlace);
    if (asked.isValid()) {
        PlaceOnScreen(window, asked.toPoint());
    } else {
        HoldOnScreen(window);
    }
}

void ApplyWindowPlacement(QWidget& window, const IniDocument& ini,
                          const WindowPlacementKeys& keys) {
    if (settings::Read(ini, keys.maximized)) {
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
        return;
    }
    window.setWindowState(window.windowState() & ~Qt::WindowMaximized);
    const QRect screen = window.screen()->availableGeometry();
    const QPoint stored(settings::Read(ini, keys.left, screen.x()),
                        settings::Read(ini, keys.top, screen.y()));
    // Sizes from a damaged file are held first, so that the window is not built at them.
    const QRect area = AvailableAreaNear(QRect(stored, QSize(1, 1)));
    const QSize size(settings::Read(ini, keys.width), settings::Read(ini, keys.height));
    window.resize(size.boundedTo(area.isEmpty() ? size : area.size()).expandedTo({0, 0}));
    // Centred by default, on the size the window really took, frame and all.
    const QSize frame = window.size() + FrameExtra(FrameMargins(window));
    const QPoint centred(screen.x() + settings::CenteredEdge(screen.width(), frame.width()),
                         screen.y() + settings::CenteredEdge(screen.height(), frame.height()));
    PlaceOnScreen(window, {settings::Read(ini, keys.left, centred.x()),
                           settings::Read(ini, keys.top, centred.y())});
}

}  // namespace kw
