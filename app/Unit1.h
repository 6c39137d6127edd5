#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QMainWindow>

#include "card/Bitmap24.h"
#include "card/PXCardCompiler.h"
#include "editing/QuickScaling.h"
#include "editing/UnitMakerEngine.h"
#include "settings/UnitSKEngine.h"

class QLabel;
class QMenu;

namespace kw {

class IniDocument;
class TActionShortcut;
class TFormCardProperties;
class TFormHelp;
class TFormPreview;
class TFormSaveJpg;
class TPXCardCompilerControl;
class TScrollBox;
struct FilterEntry;

// The main window: the picture under the card, the commands of its menus, the card properties
// and preview tool windows beside it.
class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormMain(QWidget* parent = nullptr);
    ~TFormMain() override;

    // The open command after its dialog: throws kw::Error when the file cannot be read.
    void OpenPicture(const QString& fileName);
    // Toggles the card attribute under a card pixel, as a Ctrl-click on the card does.
    void CycleCardAttribute(int x, int y);
    // Runs a command at the one place where its errors are caught and shown.
    void RunCommand(const std::function<void()>& command);

    QAction* Action(std::string_view name) const;
    QMenu* FilterMenu() const { return menuFilters_; }
    TPXCardCompilerControl& Card() { return *card_; }
    TFormPreview& Preview() { return *preview_; }
    TFormCardProperties& CardProperties() { return *properties_; }
    TFormSaveJpg& SaveJpg() { return *saveJpg_; }
    TScrollBox& ScrollBox() { return *scrollBox_; }
    QLabel* ImageBackground() const { return imageBackground_; }
    TPXMakerEngine& Engine() { return engine_; }
    TQuickScaling& QuickScaling() { return quick_; }
    TFormHelp* HelpWindow() const { return help_; }
    // What the picture area shows: the working picture, or a preview of an adjustment.
    const Bitmap24& ViewPicture() const { return picture_; }
    bool ActionsSuspended() const { return suspended_; }
    bool PictureLoaded() const { return pictureLoaded_; }
    bool BrCrPreview() const { return brCrPreview_; }
    // Kept from start to exit, not in the settings file.
    int ResizeMethod() const { return resizeMethod_; }
    bool ResizeLinked() const { return resizeLinked_; }
    // The settings file could not be created at start; the program is ending.
    bool SettingsFailed() const { return settingsFailed_; }
    // The first command-line argument when it names an existing file: a gallery for the
    // gallery window to open.
    void SetStartFile(QString fileName) { startFile_ = std::move(fileName); }
    const QString& StartFile() const { return startFile_; }

    const TSKEngine& DefaultShortcuts() const { return defaultShortcuts_; }
    TSKEngine& CurrentShortcuts() { return currentShortcuts_; }
    ActionList ShortcutActions() const { return actionPointers_; }

public slots:
    // The window messages of the engine, the card, the preview and the gallery window.
    void WMPictureChanged(int newPicture, int onlyCard);
    void WMCardComposed();
    void WMCardMenu(QPoint screenPoint);
    void WMCardClick(int x, int y);
    void WMSuspendActions() { suspended_ = true; }
    void WMResumeActions() { suspended_ = false; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Unit1.cpp: the window, the picture layout, the card placement, the keys and the wheel.
    void CreatePictureArea();
    void CreateToolWindows();
    void UpdateTitle();
    void EnablePictureActions();
    void UpdateCardActions();
    void UpdateUndoRedo();
    void LayoutPicture();
    void ShowPicture(const Bitmap24& picture);
    void ShowInView(const Bitmap24& picture);
    void RefreshScrollOffsets();
    bool KeyPreview(QKeyEvent* event);
    void PictureDoubleClick(QPoint cursor);
    bool CardFits() const;

    // Unit1Actions.cpp: the action list, the menus and the commands.
    void CreateActions();
    void CreateMenus();
    QAction* AddAction(std::string_view name, void (TFormMain::*command)());
    void ActionOpenPictureExecute();
    void ActionSaveCardExecute();
    void ActionSaveBitmapExecute();
    void ActionUndoExecute();
    void ActionRedoExecute();
    void ActionImageResetExecute();
    void ActionCopyCardExecute();
    void ActionCopyBitmapExecute();
    void ActionPasteImageExecute();
    void ActionPictureResizeExecute();
    void ActionResizeMinus5Execute();
    void ActionResizePlus5Execute();
    void ActionPictureBrCnExecute();
    void ActionPictureInvertExecute();
    void ActionPictureGrayscaleExecute();
    void ActionViewPreviewExecute();
    void ActionSwitchTemplatesExecute();
    void ActionHelpExecute();
    void ActionAboutExecute();
    void CreateFilterActions();
    void RunFilterCommand(const FilterEntry& entry);
    void QuickScale(bool grow);
    QString SaveFolder() const;

    // Unit1Settings.cpp: the settings file at start, at the close request and at exit.
    void LoadSettings();
    void LoadProperties(const IniDocument& ini);
    void SaveSettingsAtClose();
    void SaveSettingsAtExit();
    void ReportSettingsFailure();

    TPXMakerEngine engine_;
    TQuickScaling quick_{engine_};
    Bitmap24 picture_;
    TImageSource imageSource_;
    TSKEngine defaultShortcuts_;
    TSKEngine currentShortcuts_;
    std::vector<std::unique_ptr<TActionShortcut>> actions_;
    std::vector<ShortcutAction*> actionPointers_;
    std::map<std::string, QAction*, std::less<>> actionByName_;

    bool pictureLoaded_ = false;
    QString pictureName_ = QStringLiteral("...");
    QString picturePath_;
    QString pathGallery_;
    QString pathSave_;
    QString startFile_;
    bool previewWanted_ = false;
    bool previewVisibleAtClose_ = false;
    bool brCrPreview_ = true;
    bool filtersFlag_ = true;
    bool galleryModal_ = false;
    bool snapWindow_ = false;
    int snapZone_ = 16;
    int resizeMethod_ = rmLanczos3;
    bool resizeLinked_ = true;
    bool suspended_ = false;
    bool shownOnce_ = false;
    bool settingsFailed_ = false;
    bool closeRequested_ = false;
    bool layingOut_ = false;
    QPoint scrolledTo_;
    int wheelRest_ = 0;
    bool snapping_ = false;

    TScrollBox* scrollBox_ = nullptr;
    QLabel* imageBackground_ = nullptr;
    TPXCardCompilerControl* card_ = nullptr;
    QMenu* popupMenu_ = nullptr;
    QMenu* menuFilters_ = nullptr;
    TFormSaveJpg* saveJpg_ = nullptr;
    TFormPreview* preview_ = nullptr;
    TFormCardProperties* properties_ = nullptr;
    TFormHelp* help_ = nullptr;
};

}  // namespace kw
