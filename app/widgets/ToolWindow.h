#pragma once

#include <QPoint>
#include <QWidget>

class QIcon;
class QLabel;
class QToolButton;

namespace kw {

// A small always-on-top tool window with its own narrow caption bar, moved by dragging that
// bar. It cannot be closed by the user: closing it asks the program to end instead, so that
// the program always ends through the main window.
class ToolWindow : public QWidget {
    Q_OBJECT
public:
    ToolWindow(QWidget* owner, const QString& caption, int clientWidth, int clientHeight);

    // Called by the main window when the program ends; from then on the window may close.
    void AllowClose() { closing_ = true; }

signals:
    // Queued to the main window, which closes the program after its close query.
    void CloseProgramRequested();

protected:
    // The area below the caption bar, where subclasses put their controls.
    QWidget* Client() const { return client_; }
    QToolButton* CloseButton() const { return speedButtonFormClose_; }
    // A button at the right end of the caption bar; its icon should be light, as the bar is dark.
    QToolButton* AddCaptionButton(const QIcon& icon, const QString& toolTip);

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* panelFormHeader_ = nullptr;
    QLabel* labelFormCaption_ = nullptr;
    QToolButton* speedButtonFormClose_ = nullptr;
    QWidget* client_ = nullptr;
    bool closing_ = false;
    bool dragging_ = false;
    QPoint dragOffset_;
};

}  // namespace kw
