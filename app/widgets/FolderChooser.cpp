/*
 * Opens a modal directories-only Qt file dialog starting at start and returns the chosen folder,
 * or an empty string on cancel.
 */
#include "app/widgets/FolderChooser.h"

#include <QFileDialog>

namespace kw {

QString ChooseFolder(QWidget* owner, const QString& start) {
    QFileDialog dialog(owner, QStringLiteral("Выберите папку"), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

}  // namespace kw
