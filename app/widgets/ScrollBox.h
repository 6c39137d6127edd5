#pragma once

#include <QAbstractScrollArea>

namespace kw {

// The picture area of the main window. Unlike QScrollArea it does not move its content by
// itself: the main window lays the picture out in the viewport's client coordinates (centred,
// or shifted by the scroll position) and the card lies over it in the same coordinates, as the
// card composer's bounds expect. The arrow keys and the wheel are left to the main window.
class ScrollBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ScrollBox(QWidget* parent);

    // Scroll ranges for content of that size in the current client area.
    void SetContentSize(QSize size);
    QPoint ScrollPosition() const;

signals:
    void Resized();
    void Scrolled();

protected:
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QSize content_;
};

}  // namespace kw
