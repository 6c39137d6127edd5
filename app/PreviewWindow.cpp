/*
 * Shows the composed card in a small tool window, through a frameless label whose mouse events
 * this window filters. Ctrl with the left button and a right-button release become the CardClick
 * and CardMenu signals, Escape hides the window, and the destructor stores its position.
 */
#include "app/PreviewWindow.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include "app/widgets/KeepInSettings.h"
#include "app/widgets/QtBitmap.h"
#include "settings/IniDocument.h"
#include "settings/SettingsKeys.h"

namespace kw {

PreviewWindow::PreviewWindow(QWidget* owner)
    : ToolWindow(owner, QStringLiteral("Превью"), 135, 198) {
    setObjectName(QStringLiteral("FormPreview"));
    imagePreview_ = new QLabel(Client());
    imagePreview_->setObjectName(QStringLiteral("ImagePreview"));
    imagePreview_->setFrameStyle(QFrame::NoFrame);
    imagePreview_->setGeometry(3, 4, 126, 168);
    // Clicks on the picture go through eventFilter first, so the label never sees the ones turned
    // into signals.
    imagePreview_->installEventFilter(this);
}

PreviewWindow::~PreviewWindow() {
    KeepInSettings([this](IniDocument& ini) {
        settings::Write(ini, settings::Preview::Left, x());
        settings::Write(ini, settings::Preview::Top, y());
    });
}

void PreviewWindow::SetPicture(const Bitmap24& card) {
    imagePreview_->setPixmap(QPixmap::fromImage(ToQImage(card)));
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape hides rather than closes, so the window and its picture stay ready to be shown
        // again.
        hide();
        return;
    }
    ToolWindow::keyPressEvent(event);
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool pressOrRelease =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease;
    if (watched == imagePreview_ && pressOrRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);  // checked above
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton &&
            (mouse->modifiers() & Qt::ControlModifier)) {
            // The position is relative to the label, so the emitted point is in the label's
            // coordinates, not the window's.
            const QPoint p = mouse->position().toPoint();
            // Queued, so receivers run from the event loop after this filter has returned;
            // returning true stops the press from reaching the label.
            QMetaObject::invokeMethod(
                this, [this, p] { emit CardClick(p.x(), p.y()); }, Qt::QueuedConnection);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && mouse->button() == Qt::RightButton) {
            // Global coordinates, as a menu placed on the screen needs.
            const QPoint p = mouse->globalPosition().toPoint();
            QMetaObject::invokeMethod(
                this, [this, p] { emit CardMenu(p); }, Qt::QueuedConnection);
            return true;
        }
    }
    return ToolWindow::eventFilter(watched, event);
}

}  // namespace kw
