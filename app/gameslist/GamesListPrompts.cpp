/*
 * Supplies the default prompts of the games list. They are a Qt file dialog for opening or saving
 * a catalogue, a modal critical error box, and a query of the keyboard modifiers. Dialogs bundles
 * the three as function objects into a GamesListPrompts.
 */
#include "app/gameslist/GamesListPrompts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>

#include "app/widgets/CentredMessageBox.h"

namespace kw {
namespace {

QString ChooseInDialog(QWidget* owner, CatalogueFileChoice choice, const QString& current) {
    const bool open = choice == CatalogueFileChoice::Open;
    QFileDialog dialog(owner, open ? QStringLiteral("Открыть список игр")
                                   : QStringLiteral("Сохранить список игр"));
    // A catalogue may have any name; ID.txt is only the usual one.
    dialog.setNameFilters({QStringLiteral("Список игр (ID.txt)"),
                           QStringLiteral("Текстовые файлы (*.txt)"),
                           QStringLiteral("Все файлы (*)")});
    // When saving, a typed name without an extension gets .txt.
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // With no current catalogue, the dialog starts in its own default directory.
    if (!current.isEmpty()) {
        dialog.setDirectory(QFileInfo(current).absolutePath());
    }
    // ID.txt is preselected in both modes.
    dialog.selectFile(QStringLiteral("ID.txt"));
    if (open) {
        // Opening accepts only an existing file, while saving also allows new names.
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    // Cancel, or an accept with no file, returns an empty string, which the prompt contract treats
    // as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

void ShowInBox(QWidget* owner, const QString& text) {
    CentredMessageBox box(QMessageBox::Critical, QStringLiteral("Ошибка"), text, QMessageBox::Ok,
                          owner);
    box.exec();
}

}  // namespace

GamesListPrompts GamesListPrompts::Dialogs() {
    // queryKeyboardModifiers asks the window system for the keys held at call time, not the state
    // of the last event.
    return {ChooseInDialog, ShowInBox, &QGuiApplication::queryKeyboardModifiers};
}

}  // namespace kw
