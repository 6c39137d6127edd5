/*
 * A scroll area that draws nothing itself: it sizes its scroll bars to a content size the owner
 * gives and reports scrolling and viewport resizes through signals. Keys and the wheel are left to
 * its parent.
 */
#include "app/ScrollBox.h"

#include <algorithm>

#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace kw {

TScrollBox::TScrollBox(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("ScrollBox1"));
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::NoFrame);
    viewport()->setBackgroundRole(QPalette::Button);
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
}

void TScrollBox::SetContentSize(QSize size) {
    content_ = size;
    const QSize client = viewport()->size();
    horizontalScrollBar()->setPageStep(client.width());
    verticalScrollBar()->setPageStep(client.height());
    horizontalScrollBar()->setSingleStep(25);
    verticalScrollBar()->setSingleStep(25);
    // The range is the content beyond the viewport. 800 pixels of content in a 600-pixel viewport
    // scroll 0..200, and narrower content gets 0..0.
    horizontalScrollBar()->setRange(0, std::max(0, size.width() - client.width()));
    verticalScrollBar()->setRange(0, std::max(0, size.height() - client.height()));
}

QPoint TScrollBox::ScrollPosition() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

// The viewport also changes size when a scroll bar appears or goes.
bool TScrollBox::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) {
        // Range and page step depend on the viewport size, so they stay as computed until
        // SetContentSize runs again.
        emit Resized();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void TScrollBox::scrollContentsBy(int, int) {
    // Contents are not shifted here; the signal is the only effect, and the offset is read from
    // ScrollPosition.
    emit Scrolled();
}

void TScrollBox::keyPressEvent(QKeyEvent* event) {
    // An ignored event goes on to the parent widget, so keys and the wheel never scroll this box.
    event->ignore();
}

void TScrollBox::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

}  // namespace kw
