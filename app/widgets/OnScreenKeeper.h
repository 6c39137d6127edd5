#pragma once

#include <vector>

#include <QObject>
#include <QPointer>

class QWidget;
class QWindow;

namespace kw {

// Keeps every window and dialog of the program on a screen. A window being shown is made no
// larger than the free area of its screen; once the window manager has put its frame around
// it, which is only then known, the window goes where PlaceOnScreen was asked to put it, or
// else is held inside that area (see HoldOnScreen). One for the program, made after the
// application object.
class OnScreenKeeper : public QObject {
    Q_OBJECT
public:
    OnScreenKeeper();
    ~OnScreenKeeper() override;
    OnScreenKeeper(const OnScreenKeeper&) = delete;
    OnScreenKeeper& operator=(const OnScreenKeeper&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Shown(QWidget& window);
    void Exposed(const QWindow& handle);

    std::vector<QPointer<QWidget>> unframed_;  // shown, their frames not known yet
};

}  // namespace kw
