#pragma once

#include <QWidget>

#include "card/CardComposer.h"

namespace kw {

// The on-screen card: a 126 x 168 widget lying over the picture that shows the compiler's
// card and lets the user drag it. Positions are in its parent's coordinates.
class CardWidget : public QWidget {
    Q_OBJECT
public:
    explicit CardWidget(QWidget* parent);

    CardComposer& Compiler() { return compiler_; }
    const CardComposer& Compiler() const { return compiler_; }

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
    CardComposer compiler_;
};

}  // namespace kw
