/*
 * Builds a frameless, always-on-top tool window: a boxed panel holding a navy caption bar with a
 * bold title and a hide button, and below it a client area for subclasses. Closing is refused
 * until AllowClose sets closing_; a window-manager close or Alt+F4 queues CloseProgramRequested
 * instead. The caption bar and its label are filtered so that a left press moves the window,
 * through the window system where it can, otherwise by following the mouse with dragOffset_.
 */
#include "app/widgets/ToolWindow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include "app/widgets/PaintedIcons.h"

namespace kw {

constexpr int kCaptionHeight = 19;

ToolWindow::ToolWindow(QWidget* owner, const QString& caption, int clientWidth, int clientHeight)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    // The fixed size is the whole window's, caption bar and panel included, so the client area
    // gets what remains.
    setFixedSize(clientWidth, clientHeight);
    // The windows are laid out for a small dialog font, as tool windows usually have.
    QFont small = font();
    small.setPointSizeF(8.0);
    setFont(small);
    auto* panelBkg = new QFrame(this);
    panelBkg->setObjectName(QStringLiteral("PanelBkg"));
    panelBkg->setFrameStyle(QFrame::Box | QFrame::Plain);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panelBkg);
    auto* column = new QVBoxLayout(panelBkg);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(1);

    panelFormHeader_ = new QWidget(panelBkg);
    panelFormHeader_->setObjectName(QStringLiteral("PanelFormHeader"));
    panelFormHeader_->setFixedHeight(kCaptionHeight);
    panelFormHeader_->setAutoFillBackground(true);
    QPalette navy = panelFormHeader_->palette();
    navy.setColor(QPalette::Window, QColor(0, 0, 128));
    navy.setColor(QPalette::WindowText, Qt::white);
    // The caption buttons' hover and press panels, a shade lighter than the bar.
    navy.setColor(QPalette::Button, QColor(40, 40, 170));
    panelFormHeader_->setPalette(navy);
    auto* header = new QHBoxLayout(panelFormHeader_);
    header->setContentsMargins(2, 0, 2, 0);
    labelFormCaption_ = new QLabel(caption, panelFormHeader_);
    labelFormCaption_->setObjectName(QStringLiteral("LabelFormCaption"));
    QFont bold = labelFormCaption_->font();
    bold.setBold(true);
    labelFormCaption_->setFont(bold);
    header->addWidget(labelFormCaption_, 1);
    speedButtonFormClose_ = AddCaptionButton(CrossIcon(Qt::white), QStringLiteral("Скрыть"));
    speedButtonFormClose_->setObjectName(QStringLiteral("SpeedButtonFormClose"));
    // The button hides rather than closes, so it raises no close event and never asks the program
    // to end.
    connect(speedButtonFormClose_, &QToolButton::clicked, this, &QWidget::hide);
    column->addWidget(panelFormHeader_);

    client_ = new QWidget(panelBkg);
    column->addWidget(client_, 1);

    // Both are watched so that a press on the title text moves the window just as a press on the
    // bar's bare part does.
    panelFormHeader_->installEventFilter(this);
    labelFormCaption_->installEventFilter(this);
}

QToolButton* ToolWindow::AddCaptionButton(const QIcon& icon, const QString& toolTip) {
    auto* button = new QToolButton(panelFormHeader_);
    button->setIcon(icon);
    button->setIconSize(QSize(12, 12));
    button->setToolTip(toolTip);
    button->setFixedSize(14, 14);
    button->setAutoRaise(true);
    static_cast<QHBoxLayout*>(panelFormHeader_->layout())->addWidget(button);
    return button;
}

void ToolWindow::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    // Ignoring keeps the window open whatever the source; only spontaneous closes, which come from
    // the window system, ask the program to end.
    event->ignore();
    // The window manager's close (Alt+F4 on most desktops) ends the program as the main
    // window's own close would.
    if (event->spontaneous()) {
        // The signal is queued so that the main window's close runs after this handler returns,
        // not inside it.
        QMetaObject::invokeMethod(this, &ToolWindow::CloseProgramRequested, Qt::QueuedConnection);
    }
}

void ToolWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier) {
        QMetaObject::invokeMethod(this, &ToolWindow::CloseProgramRequested, Qt::QueuedConnection);
        return;
    }
    QWidget::keyPressEvent(event);
}

// Pressing the caption bar moves the window: by the window system where it can, else by
// following the mouse ourselves.
bool ToolWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    const bool mouseEvent = type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                            type == QEvent::MouseButtonRelease;
    if ((watched != panelFormHeader_ && watched != labelFormCaption_) || !mouseEvent) {
        return QWidget::eventFilter(watched, event);
    }
    auto* mouse = static_cast<QMouseEvent*>(event);  // a mouse event, as checked above
    switch (type) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton) {
                // startSystemMove fails where the platform cannot move windows itself; in that
                // case dragging_ makes MouseMove do the move.
                const bool systemMove =
                    windowHandle() != nullptr && windowHandle()->startSystemMove();
                dragging_ = !systemMove;
                // For example, a window at (100,50) and a press at (130,58) give an offset of
                // (30,8); a mouse move to (200,100) then puts the window at (170,92).
                dragOffset_ = mouse->globalPosition().toPoint() - pos();
                // The press is consumed so that the bar and label do not handle it too.
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (dragging_) {
                move(mouse->globalPosition().toPoint() - dragOffset_);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            dragging_ = false;
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kw
