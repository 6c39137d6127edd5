#include "app/CardWidget.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/QtBitmap.h"

namespace kw {

CardWidget::CardWidget(QWidget* parent) : QWidget(parent) {
    setFixedSize(CardComposer::kCardWidth, CardComposer::kCardHeight);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::SizeAllCursor);
    CardComposer::Callbacks callbacks;
    callbacks.OnPaint = [this] { update(); };
    callbacks.OnMoved = [this](int left, int top) {
        move(left, top);
        if (parentWidget() != nullptr) {
            parentWidget()->update();
        }
    };
    callbacks.OnComposed = [this] {
        QMetaObject::invokeMethod(this, &CardWidget::CardComposed, Qt::QueuedConnection);
    };
    compiler_.SetCallbacks(std::move(callbacks));
}

void CardWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, ViewOf(compiler_.BitmapCompiled()));
}

void CardWidget::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
        emit CtrlClicked(p.x(), p.y());
    }
    compiler_.MouseDown(event->button() == Qt::LeftButton, p.x(), p.y());
}

void CardWidget::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    compiler_.MouseMove(p.x(), p.y());
}

void CardWidget::mouseReleaseEvent(QMouseEvent*) {
    compiler_.MouseUp();
}

}  // namespace kw
