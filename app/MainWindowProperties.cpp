// The properties dialog of the main window: the options of both windows gathered, the keys
// edited on a copy so that Cancel changes nothing, and the options applied in a fixed order.
#include <QCoreApplication>

#include "app/CardWidget.h"
#include "app/gallery/GalleryWindow.h"
#include "app/gameslist/GamesListWindow.h"
#include "app/MainWindow.h"
#include "app/properties/ProgramOptions.h"
#include "app/properties/PropertiesDialog.h"
#include "settings/DesignedActions.h"
#include "settings/FileAssociation.h"
#include "settings/SettingsPath.h"

namespace kw {
namespace {

DesktopFolders UserDesktopFolders() {
    return DesktopFolders::FromEnvironment(ProcessEnvironment());
}

// Registers or removes the gallery files' association; throws kw::Error when it cannot.
void SwitchGalleryAssociation(bool on) {
    const DesktopFolders folders = UserDesktopFolders();
    if (on) {
        RegisterFileType(folders, kGalleryProgId,
                         QCoreApplication::applicationFilePath().toStdString(), kGalleryExtension);
    } else {
        UnregisterFileType(folders, kGalleryProgId, kGalleryExtension);
    }
    RefreshDesktopDatabases(folders);
}

}  // namespace

void MainWindow::CaptureShortcuts(ShortcutTable& keys) const {
    keys.CaptureActions(ShortcutActions(), MainWindowDesign().caption);
    keys.CaptureActions(gallery_->ShortcutActions(), GalleryWindowDesign().caption);
}

void MainWindow::EditProperties() {
    CaptureShortcuts(currentShortcuts_);
    ShortcutTable keys;
    keys.Assign(currentShortcuts_);
    const ProgramOptions before = CurrentOptions();
    PropertiesDialog dialog(this, before, keys, defaultShortcuts_, propertiesPrompts_);
    if (dialog.exec() == QDialog::Accepted) {
        ApplyOptions(dialog.Values(), before, keys);
    }
}

ProgramOptions MainWindow::CurrentOptions() const {
    ProgramOptions o;
    o.templateIndex = card_->Composer().TemplateIndex();
    o.galleryFilesOpen = IsFileTypeRegistered(UserDesktopFolders(), kGalleryProgId);
    o.scale = quick_.Settings();
    o.snapMain = snapWindow_;
    o.snapGallery = gallery_->SnapsToEdges();
    o.snapZone = snapZone_;
    o.spacingH = gallery_->SpacingH();
    o.spacingV = gallery_->SpacingV();
    o.galleryModal = galleryModal_;
    o.scrollByRow = gallery_->ScrollByRow();
    o.hints = gallery_->Hints();
    o.catalogueSite = gamesList_->SiteAddress();
    return o;
}

// A step that fails is reported and the steps after it still run, so one failure does not
// drop the other options the user set.
void MainWindow::ApplyOptions(const ProgramOptions& options, const ProgramOptions& before,
                              const ShortcutTable& keys) {
    card_->ChangeAttributes([&](CardComposer& c) { c.SetTemplateIndex(options.templateIndex); });
    if (options.galleryFilesOpen != before.galleryFilesOpen) {
        try {
            SwitchGalleryAssociation(options.galleryFilesOpen);
        } catch (const std::exception& e) {
            propertiesPrompts_.showError(this, QString::fromUtf8(e.what()));
        }
    }
    quick_.Settings() = options.scale;
    snapWindow_ = options.snapMain;
    snapZone_ = options.snapZone;
    gallery_->SetSnap(options.snapGallery, options.snapZone);
    gallery_->SetSpacingH(options.spacingH);
    gallery_->SetSpacingV(options.spacingV);
    ApplyShortcuts(keys);
    galleryModal_ = options.galleryModal;
    gallery_->SetScrollByRow(options.scrollByRow);
    gallery_->SetHints(options.hints);
    gamesList_->SetSiteAddress(options.catalogueSite);
    gallery_->Refresh();
}

// The keys are saved at once, not at exit like the other options.
void MainWindow::ApplyShortcuts(const ShortcutTable& keys) {
    currentShortcuts_.Assign(keys);
    try {
        currentShortcuts_.SaveToIni(SettingsPath());
    } catch (const std::exception& e) {
        propertiesPrompts_.showError(
            this,
            QStringLiteral("Комбинации клавиш не сохранены.\n%1").arg(QString::fromUtf8(e.what())));
    }
    currentShortcuts_.ApplyTo(ShortcutActions());
    currentShortcuts_.ApplyTo(gallery_->ShortcutActions());
    UpdateStartHint();
}

}  // namespace kw
