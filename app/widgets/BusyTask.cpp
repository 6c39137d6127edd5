#include "app/widgets/BusyTask.h"

#include <QApplication>
#include <QProgressDialog>

namespace kw {

BusyTask::BusyTask(QWidget* owner, QString label) : owner_(owner), label_(std::move(label)) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    control_.OnProgress = [this](int percent) { return Progress(percent); };
    clock_.start();
}

BusyTask::~BusyTask() {
    QApplication::restoreOverrideCursor();
}

bool BusyTask::Progress(int percent) {
    if (dialog_ == nullptr && clock_.elapsed() > kProgressDelayMs) {
        dialog_ =
            std::make_unique<QProgressDialog>(label_, QStringLiteral("Отмена"), 0, 100, owner_);
        dialog_->setWindowTitle(QStringLiteral("Подождите..."));
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setMinimumDuration(0);
        dialog_->show();
    }
    if (dialog_ == nullptr) {
        // Repaint only: a key or click now would start another command inside this one.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return true;
    }
    dialog_->setValue(
        percent);  // the modal dialog takes input alone, so only its cancel button can act
    QApplication::processEvents();
    return !dialog_->wasCanceled();
}

}  // namespace kw
