/*
 * Creates the dialog's button row: a default OK button labelled "Готово", plus "Отмена" only when
 * OkCancel is requested, wired to the dialog's accept and reject.
 */
#include "app/DialogButtonRow.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace kw {

QDialogButtonBox* NewDialogButtonRow(QDialog* dialog, DialogButtons buttons) {
    auto* row = new QDialogButtonBox(dialog);
    QPushButton* ok = row->addButton(QStringLiteral("Готово"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BitBtnOk"));
    if (buttons == DialogButtons::OkCancel) {
        row->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)
            ->setObjectName(QStringLiteral("BitBtnCancel"));
    }
    // Being the default, Enter closes the dialog through OK.
    ok->setDefault(true);
    QObject::connect(row, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(row, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return row;
}

}  // namespace kw
