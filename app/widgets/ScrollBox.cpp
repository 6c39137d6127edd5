/*
 * A scroll area that draws nothing itself: its owner sets the content size, reads ScrollPosition
 * and repaints on Scrolled. Keys and wheel turns are ignored, so they reach the parent. Resized
 * tells the owner to call SetContentSize again, because the ranges depend on the viewport's size.
 */
#include "app/widgets/ScrollBox.h"

#include <algorithm>

#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace kw {

ScrollBox::ScrollBox(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("ScrollBox1"));
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::NoFrame);
    viewport()->setBackgroundRole(QPalette::Button);
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setTracking(true);
    verticalScrollBar()->setTracking(true);
}

void ScrollBox::SetContentSize(QSize size) {
    content_ = size;
    const QSize client = viewport()->size();
    horizontalScrollBar()->setPageStep(client.width());
    verticalScrollBar()->setPageStep(client.height());
    horizontalScrollBar()->setSingleStep(25);
    verticalScrollBar()->setSingleStep(25);
    // Example: content 1000 wide in a 400-wide viewport gives a range of 0–600; content narrower
    // than the viewport gives 0–0, so there is no scrolling.
    horizontalScrollBar()->setRange(0, std::max(0, size.width() - client.width()));
    verticalScrollBar()->setRange(0, std::max(0, size.height() - client.height()));
}

QPoint ScrollBox::ScrollPosition() const {
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

// The viewport also changes size when a scroll bar appears or goes.
bool ScrollBox::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) {
        emit Resized();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// Nothing is moved here; the owner redraws from the new position.
void ScrollBox::scrollContentsBy(int, int) {
    emit Scrolled();
}

void ScrollBox::keyPressEvent(QKeyEvent* event) {
    event->ignore();
}

void ScrollBox::wheelEvent(QWheelEvent* event) {
    event->ignore();
}

}  // namespace kw
