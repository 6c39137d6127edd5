/*
 * Runs a window-modal progress dialog from 0 to 100 with a cancel button, shown at once;
 * Reporter's callback sets the percent, handles pending events and tells whether to go on.
 */
#include "app/gallery/GalleryProgress.h"

#include <QApplication>

namespace kw {

GalleryProgress::GalleryProgress(QWidget* owner, const QString& label, const QString& title)
    : dialog_(label, QStringLiteral("Отмена"), 0, 100, owner) {
    dialog_.setWindowTitle(title);
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(0);
    dialog_.setAutoReset(false);
    dialog_.show();
}

std::function<bool(int)> GalleryProgress::Reporter() {
    return [this](int percent) {
        dialog_.setValue(percent);
        QApplication::processEvents();
        return !dialog_.wasCanceled();
    };
}

}  // namespace kw
