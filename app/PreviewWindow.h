#pragma once

#include "app/widgets/ToolWindow.h"
#include "base/Bitmap24.h"

class QLabel;

namespace kw {

// Shows the finished card at its real size.
class PreviewWindow : public ToolWindow {
    Q_OBJECT
public:
    explicit PreviewWindow(QWidget* owner);
    // Keeps the window's place in the settings file, when there is one.
    ~PreviewWindow() override;

    void SetPicture(const Bitmap24& card);

signals:
    // Queued: Ctrl + left button at a card pixel, and the right button released at a screen point.
    void CardClick(int x, int y);
    void CardMenu(QPoint screenPoint);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* imagePreview_ = nullptr;
};

}  // namespace kw
