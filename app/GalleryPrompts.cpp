/*
 * Supplies the gallery window's default prompts, which Dialogs bundles into the ask and choose
 * function objects that the window calls. Each helper builds its dialog on the stack and runs it
 * with exec, so a call blocks until the user closes the dialog and then returns only the answer.
 */
#include "app/GalleryPrompts.h"

#include <QFileDialog>

namespace kw {
namespace {

QMessageBox::StandardButton AskInBox(QWidget* owner, const Question& question) {
    // Application modality blocks every window of the program, not only the owner, while the
    // question is open.
    QMessageBox box(question.icon, question.caption, question.text, question.buttons, owner);
    box.setWindowModality(Qt::ApplicationModal);
    // exec reports the pressed standard button as an int, which is cast back to the button type
    // the caller compares against.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

// Each choice sets its own title, filter and default suffix. Only SaveGallery uses AcceptSave with
// AnyFile, so a new file name can be typed. Only ImportPictures takes several existing files at
// once.
QStringList ChooseInDialog(QWidget* owner, FileChoice choice, const QString& folder) {
    const QString galleryFilter = QStringLiteral("Pixmint Kardwerk Gallery (*.pxk)");
    QFileDialog dialog(owner);
    dialog.setDirectory(folder);
    dialog.setOption(QFileDialog::ReadOnly, false);
    switch (choice) {
        case FileChoice::OpenGallery:
            dialog.setWindowTitle(QStringLiteral("Открыть галерею"));
            dialog.setNameFilter(galleryFilter);
            dialog.setDefaultSuffix(QStringLiteral("pxk"));
            dialog.setFileMode(QFileDialog::ExistingFile);
            break;
        case FileChoice::SaveGallery:
            dialog.setWindowTitle(QStringLiteral("Сохранить галерею"));
            dialog.setNameFilter(galleryFilter);
            dialog.setDefaultSuffix(QStringLiteral("pxk"));
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            break;
        case FileChoice::ImportPictures:
            dialog.setWindowTitle(QStringLiteral("Импорт рисунков"));
            dialog.setNameFilter(QStringLiteral("Точечные рисунки (*.bmp)"));
            dialog.setDefaultSuffix(QStringLiteral("bmp"));
            dialog.setFileMode(QFileDialog::ExistingFiles);
            break;
    }
    // A cancelled or closed dialog gives an empty list, which callers read as no choice.
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.selectedFiles();
}

}  // namespace

GalleryPrompts GalleryPrompts::Dialogs() {
    return {AskInBox, ChooseInDialog};
}

}  // namespace kw
