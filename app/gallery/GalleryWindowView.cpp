// The gallery window's view: the grid's zoom, the status bar and the recent galleries.
#include <algorithm>

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QWheelEvent>

#include "app/gallery/GalleryPlaceImage.h"
#include "app/gallery/GalleryStatusBar.h"
#include "app/gallery/GalleryWindow.h"
#include "app/gallery/RecentGalleriesMenu.h"
#include "app/widgets/QtBitmap.h"
#include "app/widgets/ScrollBox.h"
#include "base/Error.h"
#include "card/TemplateAssets.h"
#include "gallery/GalleryStatus.h"
#include "gallery/GalleryZoom.h"

namespace kw {
namespace {

// Qt reports wheel turns in eighths of a degree, so a usual 15° notch gives 120.
constexpr int kWheelNotch = 120;

std::filesystem::path PathOf(const QString& fileName) {
    return std::filesystem::path(fileName.toStdString());
}

}  // namespace

// The size of one card at the current zoom: each side of the card template times the zoom factor,
// so zoom 2 doubles both.
QSize GalleryWindow::CardSize() const {
    return {CardComposer::kCardWidth * zoom_, CardComposer::kCardHeight * zoom_};
}

// The current card stays in view; without one, the first card in view keeps its place.
void GalleryWindow::SetZoom(int zoom) {
    // Out-of-range values are clamped first. An unchanged zoom skips the relayout but still
    // refreshes the actions.
    zoom = std::clamp(zoom, kMinGalleryZoom, kMaxGalleryZoom);
    if (zoom != zoom_) {
        // The first place whose bottom edge is not above the top of the view, i.e. at least partly
        // visible.
        const auto firstInView = std::find_if(places_.begin(), places_.end(), [](auto* place) {
            return place->geometry().bottom() >= 0;
        });
        const bool current = currentPlace_ >= 0;
        // With no visible place, find_if returns end and the distance equals the number of places,
        // which the min turns into the last place, kPlaces - 1.
        const int anchor = current ? currentPlace_
                                   : static_cast<int>(std::min<ptrdiff_t>(
                                         firstInView - places_.begin(), Gallery::kPlaces - 1));
        // The anchor's top is read before the relayout moves it.
        const int anchorTop = PlaceImage(anchor)->y();
        zoom_ = zoom;
        const QPixmap lock = QPixmap::fromImage(SeeThroughMagenta(LoadTemplateBitmap("CARDLOCK")));
        // QPixmap::scaled defaults to fast transformation, so the lock's pixels are only enlarged,
        // not blurred.
        const QPixmap zoomedLock = lock.scaled(lock.size() * zoom_);  // no smoothing
        for (QLabel* glyph : lockGlyphs_) {
            glyph->setPixmap(zoomedLock);
            glyph->resize(zoomedLock.size());
        }
        LayoutPlaces();
        // room is the lowest top at which a whole card still fits in the view. With a 500 px view
        // and 300 px cards, room is 200: a current card at -50 goes to 0 and one at 350 goes to
        // 200. A first-in-view anchor keeps its exact top.
        const int room = std::max(0, scrollBox_->viewport()->height() - CardSize().height());
        KeepInView(anchor, current ? std::clamp(anchorTop, 0, room) : anchorTop);
    }
    UpdateZoomActions();
}

void GalleryWindow::KeepInView(int anchor, int anchorTop) {
    // Scrolls by the distance between the anchor's new top and the wanted one. With the bar at
    // 1000, a new top of 240 and a wanted 100, it scrolls to 1140.
    ScrollTo(scrollBox_->verticalScrollBar()->value() + PlaceImage(anchor)->y() - anchorTop);
}

void GalleryWindow::UpdateZoomActions() {
    Action("ActionZoomIn")->setEnabled(zoom_ < kMaxGalleryZoom);
    Action("ActionZoomOut")->setEnabled(zoom_ > kMinGalleryZoom);
    // Reset is enabled whenever the zoom differs from the minimum.
    Action("ActionZoomReset")->setEnabled(zoom_ != kMinGalleryZoom);
}

// Ctrl with the keypad's plus, or with Shift and "=", gives Key_Plus, which the "Ctrl+=" of
// Крупнее does not match.
bool GalleryWindow::ZoomKey(const QKeyEvent& event) {
    // Without Ctrl the key is not taken, so the caller handles it as usual.
    if ((event.modifiers() & Qt::ControlModifier) == 0) {
        return false;
    }
    if (event.key() == Qt::Key_Plus) {
        Action("ActionZoomIn")->trigger();
        return true;
    }
    if (event.key() == Qt::Key_Minus) {
        Action("ActionZoomOut")->trigger();
        return true;
    }
    return false;
}

void GalleryWindow::ZoomWheel(const QWheelEvent& event) {
    // Partial deltas add up, and each full notch gives one zoom step while the rest keeps its
    // sign. +90 twice makes 180: one step in, 60 kept. Then -130 takes one step out and leaves
    // -10.
    zoomWheelRest_ += event.angleDelta().y();
    while (zoomWheelRest_ >= kWheelNotch || zoomWheelRest_ <= -kWheelNotch) {
        const bool in = zoomWheelRest_ > 0;
        zoomWheelRest_ += in ? -kWheelNotch : kWheelNotch;
        SetZoom(in ? ZoomedIn(zoom_) : ZoomedOut(zoom_));
    }
}

void GalleryWindow::CreateStatusBar() {
    status_ = new GalleryStatusBar(this);
    setStatusBar(status_);
    for (int i = 0; i < Gallery::kPlaces; ++i) {
        // Each place is watched with its index, which PlaceHovered later reports back.
        status_->WatchPlace(PlaceImage(i), i);
    }
    connect(status_, &GalleryStatusBar::PlaceHovered, this, [this](int index) {
        hoverPlace_ = index;
        UpdateStatus();
    });
}

void GalleryWindow::UpdateStatus() {
    // Calls that arrive before CreateStatusBar has run do nothing.
    if (status_ == nullptr) {
        return;
    }
    const GalleryStatusInput input{fileName_.toStdString(), changed_, hoverPlace_,
                                   static_cast<int>(selected_.count())};
    status_->Show(MakeGalleryStatus(model_, input, gameNames_), fileName_);
}

QMenu& GalleryWindow::RecentMenu() const {
    return *recentMenu_;
}

void GalleryWindow::AddRecentMenu(QMenu& fileMenu) {
    recentMenu_ = new kw::RecentGalleriesMenu(
        &fileMenu, [this](const QString& fileName) { OpenRecent(fileName); });
    // The submenu goes in just before Save in the file menu.
    fileMenu.insertMenu(Action("ActionSave"), recentMenu_);
    recentMenu_->Rebuild(recent_);
}

void GalleryWindow::RememberRecent(const QString& fileName) {
    recent_.Add(PathOf(fileName));
    recentMenu_->Rebuild(recent_);
}

// A gallery that cannot be opened any more leaves the list, so that it is not offered again.
void GalleryWindow::OpenRecent(const QString& fileName) {
    // If the user cancels saving the current gallery, nothing is opened and the list is left as it
    // is.
    if (!AskSave()) {
        return;
    }
    RunCommand([&] {
        try {
            OpenNamedFile(fileName);
        } catch (const std::exception& e) {
            // Any std::exception from opening drops the file from the list and rebuilds the menu.
            // It then becomes an Error whose text names the file and the reason.
            recent_.Remove(PathOf(fileName));
            recentMenu_->Rebuild(recent_);
            throw Error("Галерея " + fileName.toStdString() + " не открыта: " + e.what() +
                        "\nОна убрана из списка последних галерей.");
        }
    });
}

}  // namespace kw
