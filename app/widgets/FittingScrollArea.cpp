#include "app/widgets/FittingScrollArea.h"

#include <algorithm>

#include <QScrollBar>

namespace kw {

// Shorter than this the fields would be of little use; a screen lower than that is not met.
constexpr int kLeastLines = 4;

FittingScrollArea::FittingScrollArea(QWidget* content, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    setWidget(content);
}

QSize FittingScrollArea::sizeHint() const {
    const QSize content = widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
    return {content.width() + (scrolling_ ? BarWidth() : 0), content.height()};
}

QSize FittingScrollArea::minimumSizeHint() const {
    const QSize content = widget()->minimumSizeHint();
    return {content.width() + (scrolling_ ? BarWidth() : 0),
            std::min(content.height(), kLeastLines * fontMetrics().height())};
}

void FittingScrollArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    const bool scrolling = widget()->minimumSizeHint().height() > viewport()->height();
    if (scrolling != scrolling_) {
        scrolling_ = scrolling;
        // The window's layout takes the new width as its least, and widens the window to it.
        updateGeometry();
    }
}

int FittingScrollArea::BarWidth() const {
    return verticalScrollBar()->sizeHint().width();
}

}  // namespace kw
