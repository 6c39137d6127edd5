#pragma once

class QDialog;
class QDialogButtonBox;

namespace kw {

enum class DialogButtons { OkCancel, OkOnly };

// The row at the foot of a dialog: "Готово", the default button, accepts the dialog and
// "Отмена" rejects it. The caller places the row in the dialog's layout.
QDialogButtonBox* NewDialogButtonRow(QDialog* dialog,
                                     DialogButtons buttons = DialogButtons::OkCancel);

}  // namespace kw
