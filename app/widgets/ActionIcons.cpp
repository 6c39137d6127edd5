/*
 * Gives each window command its icon by looking its action name up in a fixed table. Each entry
 * pairs a desktop theme icon name with a standard style pixmap, and both go to StyleIcon together
 * with the caller's style. Names not in the table fall to one shared rule for every name beginning
 * "ActionFilter". Any other name gets a null icon. The table is searched before the prefix rule,
 * so an exact entry always takes precedence over it.
 */
#include "app/widgets/ActionIcons.h"

#include <QStyle>

#include "app/widgets/StyleIcon.h"

namespace kw {
namespace {

// One row of the lookup: the action name matched exactly, the theme icon name tried for it, and
// the style pixmap used with it.
struct IconChoice {
    std::string_view action;
    const char* theme;
    QStyle::StandardPixmap fallback;
};

// Names are compared exactly and case-sensitively, and the scan stops at the first hit, so adding
// a second row with a name already present would have no effect. Several rows share a theme name
// on purpose, such as "edit-copy" for every copy command.
constexpr IconChoice kIcons[] = {
    // Both windows
    {"ActionHelp", "help-contents", QStyle::SP_DialogHelpButton},
    {"ActionSaveCard", "document-save", QStyle::SP_DialogSaveButton},
    {"ActionCopyCard", "edit-copy", QStyle::SP_FileLinkIcon},
    // The main window
    {"ActionOpenPicture", "document-open", QStyle::SP_DialogOpenButton},
    {"ActionSaveBitmap", "document-save-as", QStyle::SP_DialogSaveButton},
    {"ActionExit", "application-exit", QStyle::SP_DialogCloseButton},
    {"ActionUndo", "edit-undo", QStyle::SP_ArrowBack},
    {"ActionRedo", "edit-redo", QStyle::SP_ArrowForward},
    {"ActionImageReset", "document-revert", QStyle::SP_BrowserReload},
    {"ActionCopyBitmap", "edit-copy", QStyle::SP_FileLinkIcon},
    {"ActionPasteImage", "edit-paste", QStyle::SP_ArrowDown},
    {"ActionPictureResize", "transform-scale", QStyle::SP_TitleBarMaxButton},
    {"ActionResizeMinus5", "zoom-out", QStyle::SP_ArrowDown},
    {"ActionResizePlus5", "zoom-in", QStyle::SP_ArrowUp},
    {"ActionPictureBrCn", "preferences-desktop-display", QStyle::SP_DesktopIcon},
    {"ActionPictureInvert", "edit-select-invert", QStyle::SP_DialogResetButton},
    {"ActionPictureGrayscale", "image-x-generic", QStyle::SP_DesktopIcon},
    {"ActionAutoFrame", "zoom-fit-best", QStyle::SP_TitleBarNormalButton},
    {"ActionViewPreview", "view-preview", QStyle::SP_FileDialogContentsView},
    {"ActionProperties", "preferences-system", QStyle::SP_FileDialogDetailedView},
    {"ActionSwitchTemplates", "view-refresh", QStyle::SP_BrowserReload},
    {"ActionGalleryOpen", "folder-pictures", QStyle::SP_DirIcon},
    {"ActionGalleryAdd", "list-add", QStyle::SP_ArrowRight},
    {"ActionGalleryAddPopup", "list-add", QStyle::SP_ArrowRight},
    {"ActionAbout", "help-about", QStyle::SP_MessageBoxInformation},
    // The gallery window
    {"ActionNew", "document-new", QStyle::SP_FileIcon},
    {"ActionOpen", "document-open", QStyle::SP_DialogOpenButton},
    {"ActionSave", "document-save", QStyle::SP_DialogSaveButton},
    {"ActionSaveAs", "document-save-as", QStyle::SP_DialogSaveButton},
    {"ActionImportPictures", "document-import", QStyle::SP_DirOpenIcon},
    {"ActionAddFromFolder", "folder-open", QStyle::SP_DirOpenIcon},
    {"ActionPastePicture", "edit-paste", QStyle::SP_ArrowDown},
    {"ActionSaveAllCards", "document-save-all", QStyle::SP_DialogSaveButton},
    {"ActionSaveAllSources", "document-save-all", QStyle::SP_DialogSaveButton},
    {"ActionSaveSelectedCards", "document-save-all", QStyle::SP_DialogSaveButton},
    {"ActionSaveSelectedSources", "document-save-all", QStyle::SP_DialogSaveButton},
    {"ActionClose", "window-close", QStyle::SP_DialogCloseButton},
    {"ActionCardsCompress", "format-justify-left", QStyle::SP_ArrowLeft},
    {"ActionCardsShuffle", "media-playlist-shuffle", QStyle::SP_BrowserReload},
    {"ActionSetParams", "preferences-system", QStyle::SP_FileDialogDetailedView},
    {"ActionNotes", "document-edit", QStyle::SP_FileDialogInfoView},
    {"ActionCardParams", "document-properties", QStyle::SP_FileDialogInfoView},
    {"ActionCopySource", "edit-copy", QStyle::SP_FileLinkIcon},
    {"ActionCopyLook", "edit-copy", QStyle::SP_FileLinkIcon},
    {"ActionPasteLook", "edit-paste", QStyle::SP_ArrowDown},
    {"ActionSaveSource", "document-save-as", QStyle::SP_DialogSaveButton},
    {"ActionDelete", "edit-delete", QStyle::SP_TrashIcon},
    {"ActionSelectAll", "edit-select-all", QStyle::SP_DialogApplyButton},
    {"ActionFind", "edit-find", QStyle::SP_FileDialogContentsView},
    {"ActionZoomIn", "zoom-in", QStyle::SP_ArrowUp},
    {"ActionZoomOut", "zoom-out", QStyle::SP_ArrowDown},
    {"ActionZoomReset", "zoom-original", QStyle::SP_BrowserReload},
    // Файл → Последние галереи and its entries
    {"ActionRecentGalleries", "document-open-recent", QStyle::SP_DirOpenIcon},
    {"ActionRecentGallery", "application-x-kardwerk-pxk", QStyle::SP_FileIcon},
};

}  // namespace

// A linear scan, run once per call. For example, "ActionUndo" matches its row and yields
// StyleIcon(SP_ArrowBack, style, "edit-undo").
QIcon ActionIcon(std::string_view actionName, const QStyle& style) {
    for (const IconChoice& choice : kIcons) {
        if (choice.action == actionName) {
            // The theme names are ASCII literals, so Latin-1 conversion keeps them unchanged.
            return StyleIcon(choice.fallback, style, QString::fromLatin1(choice.theme));
        }
    }
    // Every filter shares one icon: the menu names them.
    if (actionName.starts_with("ActionFilter")) {
        // Reached only when no table row matched. Any name starting with "ActionFilter" lands
        // here, however many filters the menu lists.
        return StyleIcon(QStyle::SP_FileDialogContentsView, style,
                         QStringLiteral("image-x-generic"));
    }
    // A default QIcon is null. Callers get it for every unlisted name that is not a filter.
    return {};
}

}  // namespace kw
