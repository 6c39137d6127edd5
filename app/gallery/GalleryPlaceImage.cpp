#include "app/gallery/GalleryPlaceImage.h"

#include <QPainter>

#include "card/CardComposer.h"

namespace kw {

GalleryPlaceImage::GalleryPlaceImage(QWidget* parent, int index) : QWidget(parent), index_(index) {
    setObjectName(QStringLiteral("Place%1").arg(index + 1));
    resize(CardComposer::kCardWidth, CardComposer::kCardHeight);
}

void GalleryPlaceImage::SetPicture(QImage picture) {
    picture_ = std::move(picture);
    update();
}

void GalleryPlaceImage::SetMarks(bool current, bool selected) {
    if (current != current_ || selected != selected_) {
        current_ = current;
        selected_ = selected;
        update();
    }
}

void GalleryPlaceImage::SetDimmed(bool dimmed) {
    if (dimmed != dimmed_) {
        dimmed_ = dimmed;
        update();
    }
}

// A card is pixel art: on a high-density screen each card pixel becomes a block of device
// pixels (nearest neighbour), never a blurred blend; at a ratio of 1 it is drawn as it is.
void GalleryPlaceImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), picture_);
    if (dimmed_) {
        QColor veil = palette().color(QPalette::Window);
        veil.setAlpha(190);
        painter.fillRect(rect(), veil);
    }
    const QColor highlight = palette().color(QPalette::Highlight);
    if (selected_) {
        QColor wash = highlight;
        wash.setAlpha(90);
        painter.fillRect(rect(), wash);
    }
    if (current_) {
        // Two frames, light inside dark, show on a card of any colour.
        painter.setPen(QPen(highlight.darker(150), 2));
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
        painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
        painter.drawRect(rect().adjusted(3, 3, -4, -4));
    }
}

}  // namespace kw
