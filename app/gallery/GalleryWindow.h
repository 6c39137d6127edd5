#pragma once

#include <array>
#include <bitset>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>
#include <QMainWindow>
#include <QPoint>
#include <QRect>

#include "app/gallery/GalleryCardDialog.h"
#include "app/gallery/GalleryPrompts.h"
#include "card/CardComposer.h"
#include "editing/ResizeMethod.h"
#include "gallery/CardFilter.h"
#include "gallery/Gallery.h"
#include "gallery/GalleryCommands.h"
#include "gallery/GalleryHistory.h"
#include "gallery/GalleryView.h"
#include "settings/RecentFiles.h"
#include "settings/SettingsKeys.h"
#include "settings/ShortcutTable.h"

class QEventLoop;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;

namespace kw {

class CardFileDrag;
class GalleryPlaceImage;
class GalleryStatusBar;
class IniDocument;
class SaveJpegDialog;
class RecentGalleriesMenu;
class ScrollBox;
class WindowActionList;

// The gallery window: the 99 places of one gallery as a scrolling grid of cards, arranged with
// the mouse (drag to move, Alt+drag to copy the texts, Ctrl+click for the lock and the lights)
// and by the commands of its menus. It composes every card it shows with a card composer of its
// own; the gallery itself keeps only the bare pictures and the card data. A drag that leaves the
// window carries the cards out as their exported files.
class GalleryWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr int kScrollBarRoom = 20;
    static constexpr int kScrollZone = 20;
    static constexpr int kAutoScrollStep = 30;
    static constexpr int kLineStep = 40;

    // gameNames gives the catalogue's titles for the hints.
    GalleryWindow(QWidget* owner, GameNameLookup gameNames);
    ~GalleryWindow() override;

    Gallery& Model() { return model_; }
    const QString& FileName() const { return fileName_; }
    bool Changed() const { return changed_; }
    int CurrentPlace() const { return currentPlace_; }
    void SetPrompts(GalleryPrompts prompts) { prompts_ = std::move(prompts); }
    // The save-JPEG dialog through which cards are saved, with its quality and comment; the
    // card save commands are disabled without it.
    void SetSaveJpegDialog(SaveJpegDialog* dialog);
    // Enables the card dialog's ID search button, which picks a game ID from the games list.
    void SetGameIdPicker(GameIdPicker picker);

    // The operations the commands share.
    void RenderPlace(int index, bool show);  // -1: every place
    void UpdateHint(int index);              // -1: every place
    void UpdateCaption();
    // The changed mark; clearing it makes the gallery as it is now the saved state of the history.
    void SetChanged(bool value);
    void UpdateLockGlyphs();
    // Where a new card goes: the current place when it is free, else the first free one; -1
    // when the gallery is full.
    int LandingPlace() const;
    // Whether the caller may drop the gallery: asks to save a changed one first.
    bool AskSave();
    void SetSpacingH(int value);
    void SetSpacingV(int value);
    int SpacingH() const { return spacingH_; }
    int SpacingV() const { return spacingV_; }
    void LayoutPlaces();
    void Refresh();
    // Brings every field of the status bar up to date.
    void UpdateStatus();

    // GalleryWindowView.cpp: the grid's zoom, 1 to 4 screen pixels per card pixel.
    int Zoom() const { return zoom_; }
    void SetZoom(int zoom);
    GalleryStatusBar& Status() const { return *status_; }
    const RecentFiles& RecentGalleries() const { return recent_; }
    QMenu& RecentMenu() const;

    // Loads a gallery file into the window; false (nothing changed) when the file does not
    // exist. Throws kw::Error for a file that cannot be read; the gallery then stays.
    bool OpenFile(const QString& fileName);
    // Loads a gallery the user named; throws kw::Error with the reason when it cannot be read.
    void OpenNamedFile(const QString& fileName);
    // Asks to save the current gallery, then opens the file and shows the window.
    void OpenDroppedGallery(const QString& fileName);
    // Puts 126 x 168 BMP pictures into free places and shows the summary.
    void ImportFiles(const QStringList& files);
    // The same from place `from` on (then from the first free place).
    void ImportFiles(const QStringList& files, int from);
    // GalleryWindowFill.cpp: the pictures of a folder into the free places, asked for in a
    // dialog, with progress and a summary. The resize method is the one the main window uses.
    void AddFromFolder();
    void SetResizeMethod(std::function<ResizeMethod()> method) {
        resizeMethod_ = std::move(method);
    }
    // The main window's add command: the crop and the card's attributes into the first free
    // place; -1 when the gallery is full.
    int AddCard(const Bitmap24& crop, const CardAttributes& attributes);
    // Says over the owner that every place holds a card.
    void TellFull(QWidget* owner);
    // The main window's open command: modal shows wait until the window closes.
    void ShowFromMainWindow(bool modal);
    bool ShownModally() const { return modalLoop_ != nullptr; }

    // Runs a command at the one place where its errors are caught and shown; what it changes in
    // the gallery becomes one undo step.
    void RunCommand(const std::function<void()>& command);
    // Runs a change as one undo step; its errors reach the caller.
    void RecordStep(const std::function<void()>& change);
    const GalleryHistory& History() const { return history_; }
    // The places selected, in order; the current card alone when nothing else is selected.
    std::vector<int> SelectedPlaces() const;
    bool ActionsSuspended() const { return suspended_; }

    QAction* Action(std::string_view name) const;
    QMenu* CardMenu() const { return cardMenu_; }
    ScrollBox& PlaceScroll() { return *scrollBox_; }
    GalleryPlaceImage* PlaceImage(int index) const {
        return places_.at(static_cast<size_t>(index));
    }
    QLabel* LockGlyph(int index) const { return lockGlyphs_.at(static_cast<size_t>(index)); }
    ActionList ShortcutActions() const;
    // The menu that a right click on a used place opens, made ready for the current card.
    void PrepareCardMenu();

    // The folders of the file dialogs, kept in the settings file.
    const QString& GalleryFolder() const { return galleryFolder_; }
    void SetGalleryFolder(QString folder) { galleryFolder_ = std::move(folder); }
    const QString& SaveFolder() const { return saveFolder_; }
    void SetSaveFolder(QString folder) { saveFolder_ = std::move(folder); }
    bool ScrollByRow() const { return scrollByRow_; }
    void SetScrollByRow(bool value) { scrollByRow_ = value; }
    const HintOptions& Hints() const { return hints_; }
    void SetHints(const HintOptions& hints) { hints_ = hints; }
    // Snapping to the screen's edges on moves, and the distance at which an edge snaps.
    void SetSnap(bool on, int zone) {
        snap_ = on;
        snapZone_ = zone;
    }
    bool SnapsToEdges() const { return snap_; }
    int SnapZone() const { return snapZone_; }

    // GalleryWindowSettings.cpp: [Gallery], [GalleryHint], [Snap] and [RecentGalleries] at start
    // and at exit.
    void LoadSettings(const IniDocument& ini);
    void SaveSettings(IniDocument& ini) const;

signals:
    // Queued to the main window: while the gallery window is active the main window's commands
    // are suspended.
    void ActivationChanged(bool active);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Drag {
        int source = -1;
        bool copy = false;
        bool started = false;  // moved since the press
        bool narrows = false;  // a press that kept a selection of several: a click ends it
        QPoint pressedAt;      // screen points
        QPoint cursor;
        QRect topZone, bottomZone;
    };

    // GalleryWindow.cpp: the grid, the mouse and the keys.
    void CreatePlaces();
    void ShowLoaded(const QString& fileName);
    void PressOnPlace(int index, const QMouseEvent& event);
    void AttributeClick(int index, QPoint point);
    void BeginDrag(int index, const QMouseEvent& event);
    void MoveDrag(const QMouseEvent& event);
    void EndDrag(bool drop);
    void AutoScroll();
    bool AcceptsDrop(int target) const;
    void Drop(int target);
    // GalleryWindowDragOut.cpp: a drag out of the window carries the cards' files.
    bool LeavesWindow(QPoint screenPoint) const;
    void DragCardsOut();
    void DoubleClickOnPlace();
    void ShowAndRaise();
    int PlaceAt(QPoint screenPoint) const;
    void ScrollTo(int position);
    GalleryPlace* CurrentCard();
    void SetCurrentPlace(int index);

    // GalleryWindowHistory.cpp: undo and redo.
    void EndStep();
    void UndoStep();
    void RedoStep();
    void ShowEffect(const HistoryEffect& effect);
    void UpdateUndoActions();

    // GalleryWindowKeys.cpp: the current card and the selection by keyboard.
    bool NavigationKey(const QKeyEvent& event);
    int NavigationTarget(int key) const;
    void MoveCurrent(int index, bool extend);
    void MoveCardTo(int source, int target);
    void MoveCardByKey(int target);
    void SelectAll();
    void SelectOnly(int index);
    void DropSelection(int target);
    void SelectRange(int from, int to);
    void UpdateMarks();
    void ScrollToPlace(int index);
    // GalleryWindowView.cpp: the zoom, the status bar and the recent galleries.
    QSize CardSize() const;
    bool ZoomKey(const QKeyEvent& event);
    void ZoomWheel(const QWheelEvent& event);
    void KeepInView(int anchor, int anchorTop);
    void UpdateZoomActions();
    void CreateStatusBar();
    void AddRecentMenu(QMenu& fileMenu);
    void RememberRecent(const QString& fileName);
    void OpenRecent(const QString& fileName);

    // GalleryWindowActions.cpp: the action list, the menus and the commands.
    void CreateActions();
    void CreateMenus();
    void NewGallery();
    void OpenGallery();
    bool SaveGallery();
    bool SaveGalleryAs();
    void ImportPictures();
    void PastePicture();
    void CopyCard();
    void CopySource();
    void CopyLook();
    void PasteLook();
    void DeleteCard();
    std::vector<int> UsedSelection() const;
    void ToggleLight(CardFlag flag);
    void LockCurrentCard();
    void LockAll(bool value);
    void CompressCards();
    void ShuffleCards();
    void ShowHelpPage();
    void TakeFiles(const QStringList& files, QPoint screenPoint);

    // GalleryWindowFind.cpp: the find line over the grid and the cards its filter leaves out.
    void CreateFindBar();
    void ShowFind();
    // Hides a shown find line and clears its filter; false when it was hidden.
    bool CloseFind();
    void ApplyFilter();
    void UpdateFilterMatch(int index);
    void UpdateFindNote();
    // Makes the next card that matches (the previous one, backwards) current, round the end.
    void FindNext(bool backwards);
    bool FindKey(const QKeyEvent& event);

    // GalleryWindowDialogs.cpp
    void EditCard();
    void EditParams();
    void EditDescription();

    // GalleryWindowExport.cpp: the save commands.
    enum class ExportKind { Cards, Pictures };
    // Every card, or those of a selection of several.
    void SaveAll(ExportKind kind, bool selected = false);
    void UpdateCardActions();
    bool AskReplace(QWidget* over, const std::string& fileName, std::optional<bool>& toAll);
    void SaveCurrentCard();
    void SaveCurrentSource();
    QString ChooseCardFile(FileChoice choice, const std::string& extension);

    QMessageBox::StandardButton Ask(QMessageBox::Icon icon, const QString& caption,
                                    const QString& text, QMessageBox::StandardButtons buttons);

    Gallery model_;
    CardComposer composer_;
    GameNameLookup gameNames_;
    GalleryPrompts prompts_ = GalleryPrompts::Dialogs();
    SaveJpegDialog* saveJpg_ = nullptr;
    GameIdPicker pickGameId_;
    QString exportFolder_;  // for this run only
    QString fillFolder_;    // for this run only
    bool fillNames_ = false;
    std::function<ResizeMethod()> resizeMethod_ = [] { return ResizeMethod::Lanczos3; };
    QImage placeholder_;
    int currentPlace_ = -1;
    int anchorPlace_ = -1;  // where a Shift selection starts
    std::bitset<Gallery::kPlaces> selected_;
    int columns_ = 1;  // of the grid as last laid out
    GalleryHistory history_;
    // The texts and lights that Копировать оформление took, for Вставить оформление.
    std::optional<GalleryPlace> copiedLook_;
    bool changed_ = false;
    QString fileName_;
    QString galleryFolder_;
    QString saveFolder_;
    int spacingH_ = 4;
    int spacingV_ = 4;
    bool scrollByRow_ = false;
    HintOptions hints_;
    bool snap_ = false;
    int snapZone_ = 16;
    bool snapping_ = false;
    bool suspended_ = true;
    bool layingOut_ = false;
    int wheelRest_ = 0;
    int zoom_ = 1;
    int zoomWheelRest_ = 0;
    int hoverPlace_ = -1;
    RecentFiles recent_{settings::RecentGalleries::kLimit};
    Drag drag_;
    bool dragging_ = false;
    std::unique_ptr<CardFileDrag> fileDrag_;
    QEventLoop* modalLoop_ = nullptr;

    std::unique_ptr<WindowActionList> actionList_;

    ScrollBox* scrollBox_ = nullptr;
    std::array<GalleryPlaceImage*, Gallery::kPlaces> places_{};
    std::array<QLabel*, Gallery::kPlaces> lockGlyphs_{};
    QTimer* timerBounds_ = nullptr;
    QMenu* cardMenu_ = nullptr;
    GalleryStatusBar* status_ = nullptr;
    RecentGalleriesMenu* recentMenu_ = nullptr;
    QWidget* findBar_ = nullptr;
    QLineEdit* findLine_ = nullptr;
    QLabel* findNote_ = nullptr;
    CardFilter filter_;
    std::bitset<Gallery::kPlaces> matches_;  // of the filter, among the used places
};

}  // namespace kw
