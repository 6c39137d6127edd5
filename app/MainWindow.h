#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QMainWindow>

#include "app/properties/PropertiesPrompts.h"
#include "base/Bitmap24.h"
#include "card/CardPlacement.h"
#include "catalogue/GameCatalogue.h"
#include "editing/PictureHistory.h"
#include "editing/QuickScaling.h"
#include "settings/ShortcutTable.h"

class QLabel;
class QMenu;
class QTimer;

namespace kw {

class IniDocument;
class WindowActionList;
class CardPropertiesWindow;
class HelpWindow;
class PreviewWindow;
class SaveJpegDialog;
class CardWidget;
struct ProgramOptions;
class GalleryWindow;
class GamesListWindow;
class ScrollBox;
struct FilterEntry;

// The main window: the picture under the card, the commands of its menus, the card properties
// and preview tool windows beside it.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // The open command after its dialog: throws kw::Error when the file cannot be read.
    void OpenPicture(const QString& fileName);
    // Toggles the card attribute under a card pixel, as a Ctrl-click on the card does.
    void CycleCardAttribute(int x, int y);
    // Runs a command at the one place where its errors are caught and shown.
    void RunCommand(const std::function<void()>& command);

    QAction* Action(std::string_view name) const;
    QMenu* FilterMenu() const { return menuFilters_; }
    CardWidget& Card() { return *card_; }
    PreviewWindow& Preview() { return *preview_; }
    CardPropertiesWindow& CardProperties() { return *properties_; }
    SaveJpegDialog& SaveDialog() { return *saveJpg_; }
    GalleryWindow& GalleryForm() { return *gallery_; }
    GamesListWindow& GamesList() { return *gamesList_; }
    const GameCatalogue& Catalogue() const;
    ScrollBox& PictureScroll() { return *scrollBox_; }
    QLabel* ImageBackground() const { return imageBackground_; }
    // Why a picture shows no card; empty or hidden when it shows one.
    QLabel* CardStatus() const { return cardStatus_; }
    // What to do first, over the empty picture area until a picture comes.
    QLabel* StartHint() const { return startHint_; }
    PictureHistory& History() { return engine_; }
    QuickScaling& Quick() { return quick_; }
    HelpWindow* Help() const { return help_; }
    // What the picture area shows: the working picture, or a preview of an adjustment.
    const Bitmap24& ViewPicture() const { return picture_; }
    bool ActionsSuspended() const { return suspended_; }
    bool PictureLoaded() const { return pictureLoaded_; }
    bool BrCrPreview() const { return brCrPreview_; }
    // Kept from start to exit, not in the settings file.
    kw::ResizeMethod ChosenResizeMethod() const { return resizeMethod_; }
    bool ResizeLinked() const { return resizeLinked_; }
    // The settings file could not be created at start; the program is ending.
    bool SettingsFailed() const { return settingsFailed_; }
    // The first command-line argument when it names an existing file: a gallery for the
    // gallery window to open.
    void SetStartFile(QString fileName) { startFile_ = std::move(fileName); }
    const QString& StartFile() const { return startFile_; }

    const ShortcutTable& DefaultShortcuts() const { return defaultShortcuts_; }
    ShortcutTable& CurrentShortcuts() { return currentShortcuts_; }
    ActionList ShortcutActions() const;
    void SetPropertiesPrompts(PropertiesPrompts prompts) {
        propertiesPrompts_ = std::move(prompts);
    }
    bool SnapsToEdges() const { return snapWindow_; }
    int SnapZone() const { return snapZone_; }
    bool GalleryModal() const { return galleryModal_; }

public slots:
    // The window messages of the engine, the card, the preview and the gallery window.
    void OnPictureChanged(PictureChange change);
    void OnCardComposed();
    void ShowCardMenu(QPoint screenPoint);
    void OnCardClicked(int x, int y);
    void SuspendActions() { suspended_ = true; }
    void ResumeActions() { suspended_ = false; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // MainWindow.cpp: the window, the picture layout, the card placement, the keys and the wheel.
    void CreatePictureArea();
    void CreateToolWindows();
    void CreateGalleryWindow();
    void UpdateTitle();
    void UpdateStartHint();
    void EnablePictureActions();
    void UpdateCardActions();
    void UpdateUndoRedo();
    void LayoutPicture();
    void ShowPicture(const Bitmap24& picture);
    void ShowInView(const Bitmap24& picture);
    void RefreshScrollOffsets();
    bool FirstKeyReceiver(const QWidget* widget) const;
    bool KeyPreview(QKeyEvent* event);
    void ScrollCardIntoView();
    void PictureDoubleClick(QPoint cursor);
    bool CardFits() const;

    // MainWindowActions.cpp: the action list, the menus and the commands.
    void CreateActions();
    void CreateMenus();
    QAction* AddAction(std::string_view name, void (MainWindow::*command)());
    void ChooseAndOpenPicture();
    void SaveCard();
    void SaveCrop();
    void Undo();
    void Redo();
    void ResetPicture();
    void CopyCard();
    void CopyCrop();
    void PastePicture();
    void ResizePicture();
    void ShrinkPicture();
    void GrowPicture();
    void AdjustBrightnessContrast();
    void InvertPicture();
    void GrayscalePicture();
    void AutoFramePicture();
    void TogglePreview();
    void SwitchTemplates();
    void ShowHelpContents();
    void ShowAbout();
    void OpenGalleryWindow();
    void AddCardToGallery();
    void OnCatalogueLoaded();
    void PickGameId();
    void TakeDroppedFiles(const QStringList& files);
    void CreateFilterActions();
    void RunFilterCommand(const FilterEntry& entry);
    void QuickScale(bool grow);
    QString SaveFolder() const;

    // MainWindowSettings.cpp: the settings file at start, at the close request and at exit.
    void LoadSettings();
    void LoadProperties(const IniDocument& ini);
    void SaveSettingsAtClose();
    void SaveSettingsAtExit();
    void ReportSettingsFailure();
    void ReportUnreadableSettings(const std::string& text);

    // MainWindowProperties.cpp: the properties dialog and its options.
    void EditProperties();
    ProgramOptions CurrentOptions() const;
    void ApplyOptions(const ProgramOptions& options, const ProgramOptions& before,
                      const ShortcutTable& keys);
    void ApplyShortcuts(const ShortcutTable& keys);
    void CaptureShortcuts(ShortcutTable& keys) const;

    PictureHistory engine_;
    QuickScaling quick_{engine_};
    Bitmap24 picture_;
    PictureSource imageSource_;
    ShortcutTable defaultShortcuts_;
    ShortcutTable currentShortcuts_;
    std::unique_ptr<WindowActionList> actionList_;
    PropertiesPrompts propertiesPrompts_ = PropertiesPrompts::Dialogs();

    bool pictureLoaded_ = false;
    QString pictureName_ = QStringLiteral("...");
    QString picturePath_;
    QString startFile_;
    bool previewWanted_ = false;
    bool previewVisibleAtClose_ = false;
    QPoint placeAtClose_;  // of the frame, known only while the window is shown
    bool brCrPreview_ = true;
    bool filtersFlag_ = true;
    bool galleryModal_ = false;
    bool snapWindow_ = false;
    int snapZone_ = 16;
    int historyBudgetMiB_ = 0;  // as the settings file has it; 0 the default
    kw::ResizeMethod resizeMethod_ = kw::ResizeMethod::Lanczos3;
    bool resizeLinked_ = true;
    bool suspended_ = false;
    bool shownOnce_ = false;
    bool settingsFailed_ = false;
    bool settingsUnreadable_ = false;  // the file is left alone until the program ends
    bool closeRequested_ = false;
    bool layingOut_ = false;
    // Where the automatic placement puts the card once the resized picture is laid out.
    std::optional<QPoint> autoFrameCorner_;
    QPoint scrolledTo_;
    int wheelRest_ = 0;
    bool snapping_ = false;

    ScrollBox* scrollBox_ = nullptr;
    QLabel* imageBackground_ = nullptr;
    QLabel* cardStatus_ = nullptr;
    QLabel* startHint_ = nullptr;
    CardWidget* card_ = nullptr;
    QMenu* popupMenu_ = nullptr;
    QMenu* menuFilters_ = nullptr;
    SaveJpegDialog* saveJpg_ = nullptr;
    PreviewWindow* preview_ = nullptr;
    CardPropertiesWindow* properties_ = nullptr;
    HelpWindow* help_ = nullptr;
    // Owns the catalogue, read in the background at start; the gallery's hints show its titles.
    GamesListWindow* gamesList_ = nullptr;
    GalleryWindow* gallery_ = nullptr;
};

}  // namespace kw
