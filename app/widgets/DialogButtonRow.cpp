/*
 * Builds the accept/cancel button row for a dialog and wires the row's accepted and rejected
 * signals to the dialog's accept and reject.
 */
#include "app/widgets/DialogButtonRow.h"
#include "app/widgets/StyleIcon.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStyle>

namespace kw {

QDialogButtonBox* NewDialogButtonRow(QDialog* dialog, DialogButtons buttons) {
    auto* row = new QDialogButtonBox(dialog);
    const QStyle* style = dialog->style();
    QPushButton* ok = row->addButton(QStringLiteral("Готово"), QDialogButtonBox::AcceptRole);
    // The object names let other code find these buttons with findChild.
    ok->setObjectName(QStringLiteral("BitBtnOk"));
    ok->setIcon(StyleIcon(QStyle::SP_DialogOkButton, *style));
    if (buttons == DialogButtons::OkCancel) {
        QPushButton* cancel =
            row->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
        cancel->setObjectName(QStringLiteral("BitBtnCancel"));
        cancel->setIcon(StyleIcon(QStyle::SP_DialogCancelButton, *style));
    }
    // Set after the cancel button is added, so Enter accepts the dialog in both layouts.
    ok->setDefault(true);
    QObject::connect(row, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(row, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return row;
}

}  // namespace kw
