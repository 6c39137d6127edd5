#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>

#include "card/Bitmap24.h"
#include "card/PXCardCompiler.h"

namespace kw {

class TPXCardCompilerControl;
class TFormSaveJpg;

// The main window: the picture with the card lying over it, and the finished card beside it.
class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormMain(QWidget* parent = nullptr);

    // Opens a BMP or JPEG picture; throws kw::Error when it cannot be read.
    void OpenPicture(const QString& fileName);
    TPXCardCompilerControl& Card() { return *card_; }

private:
    void ActionOpenPictureExecute();
    void ActionSaveCardExecute();
    void ActionSwitchTemplatesExecute();
    void WMCardComposed();
    void UpdateTitle();
    // Runs a command and shows its error, so that no exception reaches the event loop.
    template <typename F>
    void RunCommand(F&& command);

    Bitmap24 picture_;
    TImageSource imageSource_;
    QString pictureName_ = QStringLiteral("...");
    QScrollArea* scrollBox_ = nullptr;
    QLabel* imageBackground_ = nullptr;
    TPXCardCompilerControl* card_ = nullptr;
    QLabel* preview_ = nullptr;
    QAction* actionSaveCard_ = nullptr;
    TFormSaveJpg* saveJpg_ = nullptr;
};

}  // namespace kw
