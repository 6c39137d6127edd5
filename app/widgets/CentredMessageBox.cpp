#include "app/widgets/CentredMessageBox.h"

namespace kw {

CentredMessageBox::CentredMessageBox(Icon icon, const QString& title, const QString& text,
                                     StandardButtons buttons, QWidget* owner)
    : QMessageBox(icon, title, text, buttons, owner) {
    if (owner != nullptr) {
        setWindowFlag(Qt::WindowStaysOnTopHint);
    }
}

// The dialog places itself before the box has sized itself to its text, so it ends up off
// the middle; this runs after that sizing and before the window is mapped.
void CentredMessageBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);
    if (const QWidget* owner = parentWidget(); owner != nullptr && owner->isVisible()) {
        QRect place(QPoint(), size());
        place.moveCenter(owner->window()->geometry().center());
        setGeometry(place);
    }
}

}  // namespace kw
