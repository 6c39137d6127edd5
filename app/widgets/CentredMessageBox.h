#pragma once

#include <QMessageBox>

namespace kw {

// A message box that opens in the middle of its owner's window once its own size is known, and
// above the owner's always-on-top tool windows, which would otherwise cover it. Without an owner
// it is a plain message box.
class CentredMessageBox : public QMessageBox {
    Q_OBJECT
public:
    CentredMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                      QWidget* owner);

protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace kw
