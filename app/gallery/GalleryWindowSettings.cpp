// The gallery window's part of the settings file: read when the main window is first shown,
// written at its close request.
#include "app/gallery/GalleryWindow.h"
#include "app/gallery/RecentGalleriesMenu.h"
#include "app/widgets/WindowPlacement.h"
#include "settings/IniDocument.h"
#include "settings/SettingsKeys.h"

namespace kw {
namespace {

namespace keys = settings;

}  // namespace

// Window placement is applied before the grid settings. SetZoom, not a plain assignment, handles
// the zoom, so the stored value is clamped to the allowed range and the zoom actions are
// refreshed.
void GalleryWindow::LoadSettings(const IniDocument& ini) {
    namespace g = keys::Gallery;
    ApplyWindowPlacement(*this, ini, {g::Maximized, g::Width, g::Height, g::Left, g::Top});
    SetSpacingH(Read(ini, g::SpacingH));
    SetSpacingV(Read(ini, g::SpacingV));
    scrollByRow_ = Read(ini, g::ScrollByRow);
    SetZoom(Read(ini, g::Zoom));
    recent_.Load(ini);
    // recentMenu_ is dereferenced here, so AddRecentMenu must already have run; the menu is
    // rebuilt from the list just loaded.
    recentMenu_->Rebuild(recent_);
    hints_.CardNumber = Read(ini, keys::GalleryHint::CardNumber);
    hints_.GameID = Read(ini, keys::GalleryHint::GameID);
    hints_.GameName = Read(ini, keys::GalleryHint::GameName);
    hints_.CutGameName = Read(ini, keys::GalleryHint::CutGameName);
    snap_ = Read(ini, keys::Snap::Gallery);
    snapZone_ = Read(ini, keys::Snap::Zone);
    galleryFolder_ = QString::fromStdString(Read(ini, keys::Properties::PathGallery));
    saveFolder_ = QString::fromStdString(Read(ini, keys::Properties::PathSave));
    // Visibility comes last, after size, zoom, recent list and folders are all in place.
    setVisible(Read(ini, g::Visible));
}

void GalleryWindow::SaveSettings(IniDocument& ini) const {
    namespace g = keys::Gallery;
    Write(ini, keys::Properties::PathGallery, galleryFolder_.toStdString());
    Write(ini, keys::Properties::PathSave, saveFolder_.toStdString());
    Write(ini, g::Maximized, isMaximized());
    Write(ini, g::Width, width());
    Write(ini, g::Height, height());
    // Left and Top are taken through FramePlace rather than from x() and y(), and are written as
    // the pair ApplyWindowPlacement reads back.
    const QPoint place = FramePlace(*this);
    Write(ini, g::Left, place.x());
    Write(ini, g::Top, place.y());
    Write(ini, g::Visible, isVisible());
    Write(ini, g::SpacingH, spacingH_);
    Write(ini, g::SpacingV, spacingV_);
    Write(ini, g::ScrollByRow, scrollByRow_);
    Write(ini, g::Zoom, zoom_);
    recent_.Save(ini);
    Write(ini, keys::GalleryHint::CardNumber, hints_.CardNumber);
    Write(ini, keys::GalleryHint::GameID, hints_.GameID);
    Write(ini, keys::GalleryHint::GameName, hints_.GameName);
    Write(ini, keys::GalleryHint::CutGameName, hints_.CutGameName);
    Write(ini, keys::Snap::Gallery, snap_);
}

}  // namespace kw
