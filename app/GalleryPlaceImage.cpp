#include "app/GalleryPlaceImage.h"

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

// A card is pixel art: on a high-density screen each card pixel becomes a block of device
// pixels (nearest neighbour), never a blurred blend; at a ratio of 1 it is drawn as it is.
void GalleryPlaceImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), picture_);
}

}  // namespace kw
