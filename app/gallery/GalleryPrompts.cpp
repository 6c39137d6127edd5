/*
 * Supplies the default GalleryPrompts: Qt message boxes, Qt file dialogs set up for each
 * FileChoice, and a plain exec for the gallery's own dialogs. The three helpers live in an unnamed
 * namespace and reach the window only through the function objects that Dialogs bundles, so tests
 * can swap any of them for their own answers.
 */
#include "app/gallery/GalleryPrompts.h"

#include <QFileDialog>

#include "app/widgets/FolderChooser.h"
#include "app/widgets/PictureFilter.h"

namespace kw {
namespace {

// Application-modal, so no other window takes input while the question waits; the button it
// returns is the one pressed, or the escape answer when the box is dismissed.
QMessageBox::StandardButton AskInBox(QWidget* owner, const Question& question) {
    QMessageBox box(question.icon, question.caption, question.text, question.buttons, owner);
    box.setWindowModality(Qt::ApplicationModal);
    // NoButton leaves Escape and the close box to Qt's own choice of button.
    if (question.escape != QMessageBox::NoButton) {
        box.setEscapeButton(question.escape);
    }
    // An empty details text adds no "show details" button.
    if (!question.details.isEmpty()) {
        box.setDetailedText(question.details);
    }
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Shared by the four save choices: a save-mode dialog that accepts a name not yet on disk and adds
// the suffix when the user types none.
void SetUpSave(QFileDialog& dialog, const QString& title, const QString& filter,
               const QString& suffix) {
    dialog.setWindowTitle(title);
    dialog.setNameFilter(filter);
    dialog.setDefaultSuffix(suffix);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
}

// Returns an empty list on cancel and otherwise the dialog's selection, one entry except for
// ImportPictures, which allows several existing files.
QStringList ChooseInDialog(QWidget* owner, FileChoice choice, const QString& start) {
    if (choice == FileChoice::ExportFolder || choice == FileChoice::PictureFolder) {
        // Both folder choices use the common folder chooser; its empty answer means cancel and
        // becomes an empty list.
        const QString folder = ChooseFolder(owner, start);
        return folder.isEmpty() ? QStringList() : QStringList{folder};
    }
    const QString galleryFilter = QStringLiteral("Pixmint Kardwerk Gallery (*.pxk)");
    const QString textFilter = QStringLiteral("Текстовые файлы (*.txt)");
    QFileDialog dialog(owner);
    dialog.setDirectory(start);
    // Clearing ReadOnly lets the user create or rename folders from inside the dialog.
    dialog.setOption(QFileDialog::ReadOnly, false);
    switch (choice) {
        case FileChoice::OpenGallery:
            dialog.setWindowTitle(QStringLiteral("Открыть галерею"));
            dialog.setNameFilter(galleryFilter);
            dialog.setDefaultSuffix(QStringLiteral("pxk"));
            dialog.setFileMode(QFileDialog::ExistingFile);
            break;
        case FileChoice::SaveGallery:
            SetUpSave(dialog, QStringLiteral("Сохранить галерею"), galleryFilter,
                      QStringLiteral("pxk"));
            break;
        case FileChoice::ImportPictures:
            dialog.setWindowTitle(QStringLiteral("Импорт рисунков"));
            dialog.setNameFilter(OpenPictureFilter());
            dialog.setFileMode(QFileDialog::ExistingFiles);
            break;
        case FileChoice::SaveCard:
            SetUpSave(dialog, QStringLiteral("Сохранить карточку"), QStringLiteral("JPEG (*.jpg)"),
                      QStringLiteral("jpg"));
            // Here start names the proposed file, so it is preselected rather than only used as
            // the folder.
            dialog.selectFile(start);
            break;
        case FileChoice::SavePicture:
            SetUpSave(dialog, QStringLiteral("Сохранить рисунок"),
                      QStringLiteral("Точечные рисунки (*.bmp)"), QStringLiteral("bmp"));
            dialog.selectFile(start);
            break;
        case FileChoice::LoadText:
            dialog.setWindowTitle(QStringLiteral("Открыть файл"));
            dialog.setNameFilter(textFilter);
            dialog.setDefaultSuffix(QStringLiteral("txt"));
            dialog.setFileMode(QFileDialog::ExistingFile);
            break;
        case FileChoice::SaveText:
            SetUpSave(dialog, QStringLiteral("Сохранить файл"), textFilter, QStringLiteral("txt"));
            break;
        // Already answered above; listed so the switch covers every enumerator.
        case FileChoice::ExportFolder:
        case FileChoice::PictureFolder:
            break;
    }
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.selectedFiles();
}

bool RunModally(QDialog& dialog) {
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace

GalleryPrompts GalleryPrompts::Dialogs() {
    return {AskInBox, ChooseInDialog, RunModally};
}

}  // namespace kw
