// Cards dragged out of the gallery window leave as the JPEG files the export would write, for a
// file manager or any program that takes dropped files.
#include <filesystem>
#include <vector>

#include <QDrag>
#include <QMimeData>
#include <QPixmap>

#include "app/gallery/CardFileDrag.h"
#include "app/gallery/GalleryPlaceImage.h"
#include "app/gallery/GalleryWindow.h"
#include "gallery/GalleryExport.h"

namespace kw {

bool GalleryWindow::LeavesWindow(QPoint screenPoint) const {
    return !rect().contains(mapFromGlobal(screenPoint));
}

// The grid's own drag ends and the system's begins: the dragged card, or every card of the
// selection of several it belongs to. The files are written first, so that a card that cannot be
// composed says so and no drag starts.
void GalleryWindow::DragCardsOut() {
    const int source = drag_.source;
    const GalleryPlaceImage* place = places_[static_cast<size_t>(source)];
    const QPoint hotSpot = place->mapFromGlobal(drag_.pressedAt) / zoom_;
    const bool ofSelection = selected_.test(static_cast<size_t>(source)) && selected_.count() > 1;
    const std::vector<int> cards = ofSelection ? UsedSelection() : std::vector<int>{source};
    EndDrag(false);

    std::vector<std::filesystem::path> files;
    RunCommand([&] { files = WriteCardFiles(model_, composer_, fileDrag_->NewFolder(), cards); });
    if (files.empty()) {
        return;
    }
    // Qt deletes the drag once it ends.
    auto* drag = new QDrag(this);
    drag->setMimeData(CardFileDrag::MimeData(files).release());
    drag->setPixmap(QPixmap::fromImage(place->Picture()));
    drag->setHotSpot(hotSpot);
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

}  // namespace kw
