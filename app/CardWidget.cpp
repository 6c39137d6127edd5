/*
 * Shows the card as a widget placed over the picture and composes it from the picture crop beneath
 * it. CardPlacement keeps the card's position, the scroll offsets, the bounds and the drag state.
 * Each change that placement reports as effective leads to FollowPlacement, which moves the
 * widget, or to Recompose, which captures the crop again, composes, repaints and queues
 * CardComposed. Between BeginUpdate and EndUpdate, Recompose and the moves are skipped, so a batch
 * of changes ends with one explicit Recompose.
 */
#include "app/CardWidget.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/widgets/QtBitmap.h"

namespace kw {

CardWidget::CardWidget(QWidget* parent) : QWidget(parent) {
    setFixedSize(CardComposer::kCardWidth, CardComposer::kCardHeight);
    setFocusPolicy(Qt::ClickFocus);
    setCursor(Qt::SizeAllCursor);
    // Composes without repainting or signalling, since the widget is not shown yet.
    Compose();
}

void CardWidget::ChangeAttributes(const std::function<void(CardComposer&)>& change) {
    change(composer_);
    // Setters that leave the composer up to date cost no recomposition.
    if (composer_.Outdated()) {
        Recompose();
    }
}

void CardWidget::Compose() {
    // The crop is taken at the card's current place before composing, so the card always shows the
    // picture under it.
    placement_.Capture(crop_);
    composer_.Compose(crop_);
}

void CardWidget::Recompose() {
    if (suspended_) {
        return;
    }
    Compose();
    update();
    // Queued, so listeners such as the fit notices run after the current command has finished its
    // remaining changes.
    QMetaObject::invokeMethod(this, &CardWidget::CardComposed, Qt::QueuedConnection);
}

void CardWidget::SetImageSource(const PictureSource* source) {
    if (placement_.SetPicture(source)) {
        Recompose();
    }
}

// The widget goes where the placement has the card.
void CardWidget::FollowPlacement() {
    move(placement_.Left(), placement_.Top());
    if (parentWidget() != nullptr) {
        // The parent repaints too, because the area the card just left must be redrawn.
        parentWidget()->update();
    }
}

// After a move (or a move that found the card already there) the card is composed again.
void CardWidget::ShowMove(bool moved) {
    if (moved) {
        FollowPlacement();
    }
    Recompose();
}

void CardWidget::MoveCardTo(int x, int y) {
    if (!suspended_) {
        ShowMove(placement_.MoveTo(x, y));
    }
}

void CardWidget::MoveCardBy(int dx, int dy) {
    if (!suspended_) {
        ShowMove(placement_.MoveBy(dx, dy));
    }
}

void CardWidget::SetScrollOffsetX(int value) {
    if (placement_.SetScrollOffsetX(value)) {
        Recompose();
    }
}

void CardWidget::SetScrollOffsetY(int value) {
    if (placement_.SetScrollOffsetY(value)) {
        Recompose();
    }
}

void CardWidget::SetPictureBounds(const Rect& rect) {
    if (placement_.SetPictureBounds(rect)) {
        FollowPlacement();
    }
}

void CardWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, ViewOf(composer_.BitmapCompiled()));
}

void CardWidget::mousePressEvent(QMouseEvent* event) {
    // Ctrl+click both reports the point and begins the drag, in that order.
    const QPoint p = event->position().toPoint();
    if (event->button() != Qt::LeftButton) {
        return;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        emit CtrlClicked(p.x(), p.y());
    }
    placement_.Press(p.x(), p.y());
    // Recomposed after the press, as after the release, so the card reflects placement's changed
    // drag state.
    Recompose();
}

void CardWidget::mouseMoveEvent(QMouseEvent* event) {
    if (placement_.Dragging() && !suspended_) {
        const QPoint p = event->position().toPoint();
        ShowMove(placement_.DragTo(p.x(), p.y()));
    }
}

void CardWidget::mouseReleaseEvent(QMouseEvent*) {
    placement_.Release();
    Recompose();
}

}  // namespace kw
