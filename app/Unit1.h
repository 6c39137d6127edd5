#pragma once

#include <QLabel>
#include <QMainWindow>
#include <QScrollArea>

#include "card/Bitmap24.h"
#include "card/PXCardCompiler.h"

namespace kw {

class TPXCardCompilerControl;
class TFormSaveJpg;
class TFormPreview;
class TFormCardProperties;

// The main window: the picture with the card lying over it, the card properties window and
// the preview window beside it.
class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormMain(QWidget* parent = nullptr);

    // Opens a BMP or JPEG picture; throws kw::Error when it cannot be read.
    void OpenPicture(const QString& fileName);
    // Toggles the card attribute under a card pixel, as a Ctrl-click on the card does.
    void CycleCardAttribute(int x, int y);

    TPXCardCompilerControl& Card() { return *card_; }
    TFormPreview& Preview() { return *preview_; }
    TFormCardProperties& CardProperties() { return *properties_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateMenus();
    void ActionOpenPictureExecute();
    void ActionSaveCardExecute();
    void ActionSwitchTemplatesExecute();
    void ActionViewPreviewExecute();
    void ActionAboutExecute();
    void WMCardComposed();
    void UpdateTitle();
    void UpdateCardActions();
    // Runs a command and shows its error, so that no exception reaches the event loop.
    template <typename F>
    void RunCommand(F&& command);

    Bitmap24 picture_;
    TImageSource imageSource_;
    QString pictureName_ = QStringLiteral("...");
    bool previewWanted_ = true;
    bool shownOnce_ = false;
    QScrollArea* scrollBox_ = nullptr;
    QLabel* imageBackground_ = nullptr;
    TPXCardCompilerControl* card_ = nullptr;
    TFormSaveJpg* saveJpg_ = nullptr;
    TFormPreview* preview_ = nullptr;
    TFormCardProperties* properties_ = nullptr;
    QAction* actionSaveCard_ = nullptr;
    QAction* actionViewPreview_ = nullptr;
};

}  // namespace kw
