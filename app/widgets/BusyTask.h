#pragma once

#include <memory>

#include <QElapsedTimer>
#include <QString>

#include "base/TaskControl.h"

class QProgressDialog;
class QWidget;

namespace kw {

// A long picture operation on the interface thread: a busy cursor while it runs, the windows
// repainting at every progress report, and a progress dialog with a cancel button once it has
// taken more than half a second. Hand Control() to the operation.
class BusyTask {
public:
    static constexpr int kProgressDelayMs = 500;

    BusyTask(QWidget* owner, QString label);
    ~BusyTask();
    BusyTask(const BusyTask&) = delete;
    BusyTask& operator=(const BusyTask&) = delete;

    const TaskControl* Control() const { return &control_; }
    // Whether the progress dialog has been shown.
    bool ProgressShown() const { return dialog_ != nullptr; }

private:
    bool Progress(int percent);

    QWidget* owner_;
    QString label_;
    QElapsedTimer clock_;
    TaskControl control_;
    std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace kw
