#pragma once

#include <QScrollArea>

namespace kw {

// Holds a dialog's fields. Where the screen has room it shows them whole, at their own size;
// where the window had to be made lower than they are (a small screen, a large scale factor)
// they scroll up and down, and the window widens by the scroll bar, so that nothing is cut off
// at the side either.
class FittingScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit FittingScrollArea(QWidget* content, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int BarWidth() const;

    bool scrolling_ = false;
};

}  // namespace kw
