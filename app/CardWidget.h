#pragma once

#include <functional>

#include <QWidget>

#include "base/Bitmap24.h"
#include "card/CardComposer.h"
#include "card/CardPlacement.h"

namespace kw {

// The on-screen card: a 126 x 168 widget lying over the picture that shows the card composed
// from the crop under it and lets the user drag it. Positions are in its parent's coordinates.
class CardWidget : public QWidget {
    Q_OBJECT
public:
    explicit CardWidget(QWidget* parent);

    const CardComposer& Composer() const { return composer_; }
    const CardPlacement& Placement() const { return placement_; }

    // Changes the card's attributes; the card is composed again when they changed.
    void ChangeAttributes(const std::function<void(CardComposer&)>& change);

    // While suspended the card is not composed again and MoveCardTo/MoveCardBy leave it where
    // it is: a run of changes ends with EndUpdate and one Recompose.
    void BeginUpdate() { suspended_ = true; }
    void EndUpdate() { suspended_ = false; }
    bool Suspended() const { return suspended_; }

    // Takes the crop under the card again, composes the card and repaints it.
    void Recompose();
    void SetImageSource(const PictureSource* source);
    void MoveCardTo(int x, int y);
    void MoveCardBy(int dx, int dy);
    void SetScrollOffsetX(int value);
    void SetScrollOffsetY(int value);
    // Moves the card back within new bounds without composing it again.
    void SetPictureBounds(const Rect& rect);

signals:
    // Queued: arrives after the command that recomposed the card.
    void CardComposed();
    // A left-button press with Ctrl held, at a card pixel; the drag starts as well.
    void CtrlClicked(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Compose();
    void FollowPlacement();
    void ShowMove(bool moved);

    CardComposer composer_;
    CardPlacement placement_;
    Bitmap24 crop_;
    bool suspended_ = false;
};

}  // namespace kw
