#pragma once

#include <functional>

#include <QProgressDialog>

namespace kw {

// The progress of a long gallery command: a dialog with Отмена, modal to its window and shown at
// once, so that a question the command asks opens over it as its child (a progress dialog shown
// later would block the question of the window it is modal to).
class GalleryProgress {
public:
    GalleryProgress(QWidget* owner, const QString& label, const QString& title);

    QProgressDialog& Dialog() { return dialog_; }
    // A core operation's progress callback: between its steps the windows repaint and the
    // Cancel button is heard; false once it was pressed.
    std::function<bool(int percent)> Reporter();

private:
    QProgressDialog dialog_;
};

}  // namespace kw
