/*
 * Main program window: it holds the working picture in a scrollable area, the card frame laid over
 * it, and the tool, gallery and games-list windows it creates. Picture edits happen in engine_,
 * which reports each change through a posted call to OnPictureChanged. That call redraws the
 * picture, lays it out again, updates the card commands and undo state, and recomposes the card.
 * LayoutPicture keeps the picture and the card in the same client coordinates as the view scrolls
 * or resizes. Every key in the application passes eventFilter first, so quick_ sees Alt and Ctrl
 * and the arrows can move the card.
 */
#include "app/MainWindow.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTimer>
#include <QWheelEvent>

#include "app/AboutDialog.h"
#include "app/CardPropertiesWindow.h"
#include "app/CardWidget.h"
#include "app/gallery/GalleryWindow.h"
#include "app/gameslist/GamesListWindow.h"
#include "app/PreviewWindow.h"
#include "app/widgets/BusyTask.h"
#include "app/widgets/FileDrop.h"
#include "app/widgets/HelpWindow.h"
#include "app/widgets/KeyTextMenu.h"
#include "app/widgets/QtBitmap.h"
#include "app/widgets/SaveJpegDialog.h"
#include "app/widgets/ScreenEdgeSnap.h"
#include "app/widgets/ScrollBox.h"
#include "app/widgets/WindowAction.h"
#include "app/widgets/WindowActionList.h"
#include "card/CardClickRegion.h"

namespace kw {
namespace {

constexpr int kCardW = CardComposer::kCardWidth;
constexpr int kCardH = CardComposer::kCardHeight;
// One notch of a common mouse wheel in Qt angle-delta units.
constexpr int kWheelNotch = 120;

// How far a view of `room` pixels must scroll so that an item at `pos` of `size` pixels lies
// within it; an item larger than the view shows its start.
int ScrollToShow(int pos, int size, int room) {
    // An item that starts before the view gives a negative result, which scrolls back by that
    // much.
    if (pos < 0) {
        return pos;
    }
    // Example: pos 300, size 50, room 320 gives min(300, 30) = 30, so the item ends at the view's
    // edge. With room 100 and size 200, min(300, 400) = 300 brings its start to the edge.
    if (pos + size > room) {
        return std::min(pos, pos + size - room);
    }
    return 0;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), engine_([this](PictureChange change) {
          // Posted, as the engine's change message is: it arrives after the current command.
          QMetaObject::invokeMethod(
              this, [this, change] { OnPictureChanged(change); }, Qt::QueuedConnection);
      }) {
    setObjectName(QStringLiteral("FormMain"));
    setWindowIcon(QIcon(ProgramPicture()));
    resize(662, 525);
    setMinimumSize(320, 240);

    // The order matters. The picture area creates card_, which CreateToolWindows hands to the
    // properties window. saveJpg_ and properties_ must exist before CreateGalleryWindow uses them.
    // The actions must exist before the menus and before UpdateUndoRedo looks them up by name.
    CreatePictureArea();
    saveJpg_ = new SaveJpegDialog(this);
    CreateToolWindows();
    CreateGalleryWindow();
    CreateActions();
    CreateMenus();
    help_ = new HelpWindow(this);

    UpdateUndoRedo();
    UpdateTitle();
    // Key preview: the window sees its keys before the focused control does.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow() {
    // The filter is removed first so that no key reaches the window while it is being destroyed.
    qApp->removeEventFilter(this);
    // Nothing may escape a destructor, so any failure to save the settings is caught here.
    try {
        SaveSettingsAtExit();
    } catch (...) {
        // The program is ending; a settings file that cannot be written loses this run's
        // changes and nothing else.
    }
}

void MainWindow::CreatePictureArea() {
    scrollBox_ = new ScrollBox(this);
    setCentralWidget(scrollBox_);
    // The picture is a label's pixmap inside the viewport, and the window filters the label's
    // events to catch double-clicks.
    imageBackground_ = new QLabel(scrollBox_->viewport());
    imageBackground_->setObjectName(QStringLiteral("ImageBackground"));
    imageBackground_->installEventFilter(this);
    const QColor face = scrollBox_->viewport()->palette().color(QPalette::Button);
    // Until a picture loads, a 320×240 placeholder shows the viewport's button colour. Fill takes
    // its channels in blue, green, red order.
    picture_ = Bitmap24(320, 240);
    picture_.Fill(static_cast<uint8_t>(face.blue()), static_cast<uint8_t>(face.green()),
                  static_cast<uint8_t>(face.red()));
    ShowPicture(picture_);
    startHint_ = new QLabel(imageBackground_);
    startHint_->setObjectName(QStringLiteral("LabelStartHint"));
    startHint_->setWordWrap(true);
    startHint_->setAlignment(Qt::AlignCenter);
    constexpr int kHintMargin = 12;
    // The hint covers the placeholder's area less the margin on each side.
    startHint_->setGeometry(
        imageBackground_->rect().adjusted(kHintMargin, kHintMargin, -kHintMargin, -kHintMargin));

    card_ = new CardWidget(scrollBox_->viewport());
    card_->hide();
    // The card reads the pixels of picture_ at the picture's client offset, which LayoutPicture
    // keeps up to date.
    imageSource_ = {&picture_, 0, 0};
    card_->SetImageSource(&imageSource_);
    card_->ChangeAttributes([](CardComposer& c) { c.SetCenterGameName(false); });
    connect(card_, &CardWidget::CardComposed, this, &MainWindow::OnCardComposed);
    connect(card_, &CardWidget::CtrlClicked, this, &MainWindow::CycleCardAttribute);
    card_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(card_, &QWidget::customContextMenuRequested, this,
            [this](QPoint p) { ShowCardMenu(card_->mapToGlobal(p)); });

    // Says why a picture shows no card; hidden while there is nothing to say.
    cardStatus_ = new QLabel(this);
    cardStatus_->setObjectName(QStringLiteral("LabelCardStatus"));
    // The hint is longer than a narrow window is wide.
    cardStatus_->setWordWrap(true);
    statusBar()->addWidget(cardStatus_, 1);
    statusBar()->setSizeGripEnabled(false);
    // The status bar appears only when UpdateCardActions finds the picture too small for a card.
    statusBar()->hide();

    connect(scrollBox_, &ScrollBox::Scrolled, this, &MainWindow::LayoutPicture);
    // A resize can change the centring, so the picture is laid out again and the card is
    // recomposed.
    connect(scrollBox_, &ScrollBox::Resized, this, [this] {
        LayoutPicture();
        card_->Recompose();
    });
    LayoutPicture();
}

void MainWindow::CreateToolWindows() {
    properties_ = new CardPropertiesWindow(this);
    properties_->SetCard(card_);
    // The card takes the window's starting attributes, so both show the same card.
    properties_->PushAllToCard();
    preview_ = new PreviewWindow(this);
    preview_->move(160, 100);
    connect(preview_, &PreviewWindow::CardClick, this, &MainWindow::OnCardClicked);
    connect(preview_, &PreviewWindow::CardMenu, this, &MainWindow::ShowCardMenu);
    for (ToolWindow* tool :
         {static_cast<ToolWindow*>(properties_), static_cast<ToolWindow*>(preview_)}) {
        // Closing either tool window closes the whole program.
        connect(tool, &ToolWindow::CloseProgramRequested, this, &QWidget::close);
    }
}

void MainWindow::CreateGalleryWindow() {
    gamesList_ = new GamesListWindow(this);
    connect(gamesList_, &GamesListWindow::CatalogueChanged, this, &MainWindow::OnCatalogueLoaded);
    connect(properties_, &CardPropertiesWindow::SearchIdRequested, this, &MainWindow::PickGameId);
    gallery_ = new GalleryWindow(this, [this](std::string_view idText, bool shorten) {
        return gamesList_->Catalogue().GameNameById(idText, shorten);
    });
    gallery_->SetSaveJpegDialog(saveJpg_);
    gallery_->SetResizeMethod([this] { return resizeMethod_; });
    gallery_->SetGameIdPicker([this](QWidget* over) {
        // A cancelled pick gives an empty string.
        return QString::fromStdString(gamesList_->PickId(over).value_or(std::string()));
    });
    // Only the active window's commands and keys act.
    connect(
        gallery_, &GalleryWindow::ActivationChanged, this,
        [this](bool active) { active ? SuspendActions() : ResumeActions(); }, Qt::QueuedConnection);
    new FileDrop(this, [this](const QStringList& files) { TakeDroppedFiles(files); });
}

// Cancelled is swallowed silently, bad_alloc gets a fixed message, and any other std::exception
// shows its own text. Exceptions of other types pass on to the caller.
void MainWindow::RunCommand(const std::function<void()>& command) {
    try {
        command();
    } catch (const Cancelled&) {
        // The user stopped it; the picture is as it was.
    } catch (const std::bad_alloc&) {
        QMessageBox::critical(this, QStringLiteral("Ошибка"),
                              QStringLiteral("Недостаточно памяти для этой операции."));
    } catch (const std::exception& e) {
        QMessageBox::critical(this, QStringLiteral("Ошибка"), QString::fromUtf8(e.what()));
    }
}

void MainWindow::OpenPicture(const QString& fileName) {
    // If loading throws, the lines below are skipped and the name, title and path stay as they
    // were. EnablePictureActions runs before UpdateTitle because the title shows the sizes only
    // once a picture is loaded.
    engine_.LoadPicture(fileName.toStdString());
    EnablePictureActions();
    const QFileInfo info(fileName);
    pictureName_ = info.fileName();
    UpdateTitle();
    picturePath_ = info.absolutePath();
}

bool MainWindow::CardFits() const {
    // The picture needs at least the card's size in both directions; a picture too narrow but tall
    // enough still fails.
    return picture_.Width() >= kCardW && picture_.Height() >= kCardH;
}

void MainWindow::UpdateTitle() {
    QString title = QStringLiteral("VX Pixmint Kardwerk");
    if (pictureLoaded_) {
        const Bitmap24& source = engine_.Source();
        const Bitmap24& current = engine_.Current();
        // Example: a 640×480 source scaled to 320×240 adds " [name] - [640x480] -> (320x240)".
        // When the sizes match, the arrow part is left out.
        title += QStringLiteral(" [%1] - [%2x%3]")
                     .arg(pictureName_)
                     .arg(source.Width())
                     .arg(source.Height());
        if (current.Width() != source.Width() || current.Height() != source.Height()) {
            title += QStringLiteral(" -> (%1x%2)").arg(current.Width()).arg(current.Height());
        }
    }
    setWindowTitle(title);
}

// Names the commands where the menus hold them, with their keys as they are now, which the
// user may have changed.
void MainWindow::UpdateStartHint() {
    const auto command = [this](const char* name) {
        // The hint reads each command's menu name from the action's "category" property and
        // appends its key only when it has one.
        const QAction& action = *Action(name);
        const QString key = StoredKeyText(action);
        return QStringLiteral("«%1» → «%2»%3")
            .arg(action.property("category").toString(), action.text(),
                 key.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(key));
    };
    startHint_->setText(
        QStringLiteral("Начните с рисунка: %1, %2 или перетащите файл рисунка в это окно.")
            .arg(command("ActionOpenPicture"), command("ActionPasteImage")));
}

void MainWindow::EnablePictureActions() {
    // This runs once: the first loaded picture hides the hint and enables these commands for good.
    if (pictureLoaded_) {
        return;
    }
    startHint_->hide();
    for (const char* name :
         {"ActionPictureResize", "ActionPictureBrCn", "ActionViewPreview", "ActionSaveCard",
          "ActionSaveBitmap", "ActionCopyCard", "ActionCopyBitmap", "ActionImageReset",
          "ActionResizePlus5", "ActionResizeMinus5", "ActionPictureInvert",
          "ActionPictureGrayscale", "ActionAutoFrame"}) {
        Action(name)->setEnabled(true);
    }
    menuFilters_->setEnabled(true);
    pictureLoaded_ = true;
}

void MainWindow::UpdateCardActions() {
    const bool fits = CardFits();
    // A picture smaller than the card hides both the card and the preview.
    if (!fits) {
        card_->hide();
        preview_->hide();
    } else if (card_->isHidden()) {
        card_->show();
        if (previewWanted_) {
            preview_->SetPicture(card_->Composer().ComposedCard());
            preview_->show();
        }
        activateWindow();
    }
    for (const char* name : {"ActionSaveCard", "ActionSaveBitmap", "ActionCopyCard",
                             "ActionCopyBitmap", "ActionViewPreview", "ActionGalleryAdd"}) {
        Action(name)->setEnabled(fits);
    }
    if (!fits) {
        // The message gives the picture's and the card's sizes so the user sees how much to
        // enlarge.
        cardStatus_->setText(
            QStringLiteral("Рисунок %1×%2 меньше карточки (%3×%4), поэтому карточки нет. "
                           "Увеличьте его: «Изображение» → «Размер».")
                .arg(picture_.Width())
                .arg(picture_.Height())
                .arg(kCardW)
                .arg(kCardH));
    }
    statusBar()->setVisible(!fits);
}

void MainWindow::UpdateUndoRedo() {
    Action("ActionUndo")->setEnabled(engine_.CanUndo());
    Action("ActionRedo")->setEnabled(engine_.CanRedo());
}

void MainWindow::ShowPicture(const Bitmap24& picture) {
    // The check skips copying picture_ onto itself. Any other bitmap replaces picture_, which is
    // what the card reads.
    if (&picture != &picture_) {
        picture_ = picture;
    }
    imageBackground_->setPixmap(QPixmap::fromImage(ViewOf(picture_)));
    // The label takes the picture's exact size, so LayoutPicture can place it by its corner.
    imageBackground_->resize(picture_.Width(), picture_.Height());
}

// The brightness/contrast preview: the picture area shows the adjustment, and the card is
// recomposed from it later, while the working picture stays as it is.
void MainWindow::ShowInView(const Bitmap24& picture) {
    ShowPicture(picture);
    // The CardOnly change is posted, so the card is recomposed from the shown picture without the
    // engine's picture replacing it.
    QMetaObject::invokeMethod(
        this, [this] { OnPictureChanged(PictureChange::CardOnly); }, Qt::QueuedConnection);
}

// Centres a picture smaller than the client area, else shifts it by the scroll position. The
// card lies in the same client coordinates: it moves with the picture when the picture
// scrolls, and is held within the picture's new bounds.
void MainWindow::LayoutPicture() {
    // SetContentSize can change the scroll bars and trigger Scrolled or Resized, which call back
    // here. The flag stops that nested layout.
    if (layingOut_) {
        return;
    }
    layingOut_ = true;
    const QSize size(picture_.Width(), picture_.Height());
    scrollBox_->SetContentSize(size);
    const QSize client = scrollBox_->viewport()->size();
    const QPoint scroll = scrollBox_->ScrollPosition();
    // Example: a picture 200 wide in a 600-wide client sits at left 200. A picture 800 wide,
    // scrolled by 150, sits at left −150.
    const int left =
        size.width() < client.width() ? (client.width() - size.width()) / 2 : -scroll.x();
    const int top =
        size.height() < client.height() ? (client.height() - size.height()) / 2 : -scroll.y();
    imageBackground_->move(left, top);
    imageSource_ = {&picture_, left, top};

    CardWidget& card = *card_;
    // moved is the scroll change since the last layout. Moving the card by its opposite keeps it
    // on the same picture pixels: a scroll from y 0 to 40 moves the card 40 up.
    const QPoint moved = scroll - scrolledTo_;
    scrolledTo_ = scroll;
    const bool suspended = card.Suspended();
    card.BeginUpdate();
    card.SetScrollOffsetX(scroll.x());
    card.SetScrollOffsetY(scroll.y());
    // If a caller had already suspended the card's updates, this layout leaves them suspended and
    // does not move the card.
    if (!suspended) {
        card.EndUpdate();
        if (!moved.isNull()) {
            card.MoveCardTo(card.Placement().Left() - moved.x(),
                            card.Placement().Top() - moved.y());
        }
    }
    // The bounds are set last, after any move, and they hold the card within the picture's new
    // client rectangle.
    card.SetPictureBounds({left, top, left + size.width(), top + size.height()});
    layingOut_ = false;
}

void MainWindow::RefreshScrollOffsets() {
    // The card's placement arithmetic uses the scroll offsets, so they are refreshed before the
    // card is moved by key or by double-click.
    const QPoint scroll = scrollBox_->ScrollPosition();
    card_->SetScrollOffsetX(scroll.x());
    card_->SetScrollOffsetY(scroll.y());
}

// Scrolling moves the card with the picture (LayoutPicture), so it keeps its crop.
void MainWindow::ScrollCardIntoView() {
    const QSize client = scrollBox_->viewport()->size();
    const CardPlacement& placement = card_->Placement();
    const int dx = ScrollToShow(placement.Left(), kCardW, client.width());
    const int dy = ScrollToShow(placement.Top(), kCardH, client.height());
    if (dx != 0) {
        QScrollBar* bar = scrollBox_->horizontalScrollBar();
        bar->setValue(bar->value() + dx);
    }
    if (dy != 0) {
        QScrollBar* bar = scrollBox_->verticalScrollBar();
        bar->setValue(bar->value() + dy);
    }
}

void MainWindow::OnPictureChanged(PictureChange change) {
    // A CardOnly change does not redraw the engine's picture, so a preview adjustment shown by
    // ShowInView stays on screen.
    if (change != PictureChange::CardOnly) {
        ShowPicture(engine_.Current());
        LayoutPicture();
        UpdateCardActions();
        UpdateUndoRedo();
    }
    if (change == PictureChange::NewPicture) {
        // Moving by minus the current placement sends the card back towards the client origin.
        card_->MoveCardBy(-card_->Placement().Left(), -card_->Placement().Top());
    }
    // The exchange clears the pending corner, so an auto-frame places the card only once.
    if (const std::optional<QPoint> corner = std::exchange(autoFrameCorner_, std::nullopt)) {
        // The transform's methods may have sized the picture a pixel off the frame.
        const int x = std::min(corner->x(), picture_.Width() - kCardW);
        const int y = std::min(corner->y(), picture_.Height() - kCardH);
        // The corner is in picture coordinates, so the picture's client offset is added.
        card_->MoveCardTo(imageSource_.Left + x, imageSource_.Top + y);
        ScrollCardIntoView();
    }
    // The card is always recomposed last, after its placement has settled.
    card_->Recompose();
}

void MainWindow::OnCardComposed() {
    if (preview_->isVisible()) {
        // A hidden preview is not updated; UpdateCardActions gives it the current card when it is
        // shown again.
        preview_->SetPicture(card_->Composer().ComposedCard());
    }
}

void MainWindow::ShowCardMenu(QPoint screenPoint) {
    popupMenu_->popup(screenPoint);
}

void MainWindow::OnCardClicked(int x, int y) {
    CycleCardAttribute(x, y);
}

void MainWindow::CycleCardAttribute(int x, int y) {
    CardAttributes a = properties_->Attributes();
    switch (CardClickRegion(x, y)) {
        case CardRegion::CardType:
            // The card type cycles Common → Rare → Unique → Common. The other regions each toggle
            // their light flag.
            a.CardType = a.CardType == CardKind::Common ? CardKind::Rare
                         : a.CardType == CardKind::Rare ? CardKind::Unique
                                                        : CardKind::Common;
            break;
        case CardRegion::Caption:
            a.CaptionLight = !a.CaptionLight;
            break;
        case CardRegion::SetName:
            a.SetLight = !a.SetLight;
            break;
        case CardRegion::CardNumber:
            a.CardNumberLight = !a.CardNumberLight;
            break;
        case CardRegion::Frame:
            a.FrameLight = !a.FrameLight;
            break;
    }
    // The changed attributes are passed to the properties window rather than straight to the card.
    properties_->ShowAttributes(a);
}

void MainWindow::PictureDoubleClick(QPoint cursor) {
    if (!card_->isVisible()) {
        return;
    }
    RefreshScrollOffsets();
    const CardPlacement& placement = card_->Placement();
    // The card's centre goes under the cursor as far as the picture allows.
    card_->MoveCardBy(cursor.x() + imageBackground_->x() - kCardW / 2 - placement.Left(),
                      cursor.y() + imageBackground_->y() - kCardH / 2 - placement.Top());
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // A double-click on the picture is consumed here and does not reach the label.
    if (watched == imageBackground_ && event->type() == QEvent::MouseButtonDblClick) {
        PictureDoubleClick(static_cast<QMouseEvent*>(event)->position().toPoint());
        return true;
    }
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Only keys for widgets of this window are previewed, and only at their first receiver, so
        // a key that passes up to parent widgets is handled once. Returning true consumes the key.
        if (widget != nullptr && widget->window() == this && FirstKeyReceiver(widget) &&
            KeyPreview(static_cast<QKeyEvent*>(event))) {
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// A key that the focused widget leaves goes on to its parents, and the application's filter
// sees it at each of them: the window previews it once, where it arrives first.
bool MainWindow::FirstKeyReceiver(const QWidget* widget) const {
    // A keyboard grabber receives keys first, then the focus widget, then the window itself.
    const QWidget* first = QWidget::keyboardGrabber();
    if (first == nullptr) {
        first = focusWidget() != nullptr ? focusWidget() : this;
    }
    return widget == first;
}

// Every key of the window passes the Alt and Ctrl states on first; the Alt release that ends
// wheel scaling is swallowed so that it does not open the menu. The arrows move the card and
// go on to the focused control.
bool MainWindow::KeyPreview(QKeyEvent* event) {
    // Auto-repeat sends release and press pairs. Ignoring those releases means quick_ sees a held
    // key as repeated presses without releases.
    if (event->isAutoRepeat() && event->type() == QEvent::KeyRelease) {
        return false;
    }
    const bool up = event->type() == QEvent::KeyRelease;
    bool alt = (event->modifiers() & Qt::AltModifier) != 0;
    bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    // For the Alt and Ctrl keys themselves, the held state comes from press or release rather than
    // from the event's modifiers.
    if (event->key() == Qt::Key_Alt) {
        alt = !up;
    }
    if (event->key() == Qt::Key_Control) {
        ctrl = !up;
    }
    bool swallow = false;
    RunCommand([&] {
        // Releasing Alt after scaling with the wheel makes quick_ resample the picture. That step
        // alone runs under a busy indicator, whose control quick_ holds only for the call.
        const bool resamples = !alt && quick_.AltHeld() && quick_.ScaledWhileAltHeld();
        if (resamples) {
            BusyTask busy(this, QStringLiteral("Масштабирование..."));
            quick_.SetTaskControl(busy.Control());
            swallow = quick_.Key(up, alt, ctrl);
            quick_.SetTaskControl(nullptr);
        } else {
            swallow = quick_.Key(up, alt, ctrl);
        }
    });
    // The control is cleared again here because an exception skips the reset inside the command.
    quick_.SetTaskControl(nullptr);
    if (swallow) {
        UpdateTitle();
        return true;
    }
    // An arrow key moves the card one pixel and scrolls it into view. It still returns false, so
    // the focused control also receives the arrow.
    if (!up && card_->isVisible()) {
        const std::pair<int, QPoint> arrows[] = {{Qt::Key_Left, {-1, 0}},
                                                 {Qt::Key_Up, {0, -1}},
                                                 {Qt::Key_Right, {1, 0}},
                                                 {Qt::Key_Down, {0, 1}}};
        for (const auto& [key, step] : arrows) {
            if (event->key() == key) {
                RefreshScrollOffsets();
                card_->MoveCardBy(step.x(), step.y());
                ScrollCardIntoView();
            }
        }
    }
    return false;
}

void MainWindow::wheelEvent(QWheelEvent* event) {
    // Alt turns the wheel sideways on some window systems.
    const QPoint angle = event->angleDelta();
    // Partial deltas are added up until they make a whole notch. For example, two deltas of 60
    // make one step, and a single 240 makes two.
    wheelRest_ += angle.y() != 0 ? angle.y() : angle.x();
    event->accept();
    while (wheelRest_ >= kWheelNotch || wheelRest_ <= -kWheelNotch) {
        const bool up = wheelRest_ > 0;
        wheelRest_ -= up ? kWheelNotch : -kWheelNotch;
        int scroll = 0;
        RunCommand([&] {
            BusyTask busy(this, QStringLiteral("Масштабирование..."));
            quick_.SetTaskControl(busy.Control());
            scroll = quick_.Wheel(up);
            quick_.SetTaskControl(nullptr);
        });
        quick_.SetTaskControl(nullptr);
        // A nonzero result means quick_ chose to scroll the view instead of scaling the picture.
        if (scroll != 0) {
            QScrollBar* bar = scrollBox_->verticalScrollBar();
            bar->setValue(bar->value() + scroll);
        } else {
            UpdateTitle();
        }
    }
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // Snapping moves the window, which triggers this handler again; the flag stops that nested
    // call.
    if (!snapWindow_ || snapping_) {
        return;
    }
    snapping_ = true;
    SnapToScreenEdges(*this, snapZone_);
    snapping_ = false;
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shownOnce_) {
        return;
    }
    shownOnce_ = true;
    CardAttributes start = properties_->Attributes();
    start.CardNumber = 2;
    properties_->ShowAttributes(start);
    LoadSettings();
    // If the settings failed to load, the rest of startup is skipped.
    if (settingsFailed_) {
        return;
    }
    UpdateStartHint();
    properties_->show();
    properties_->raise();
    activateWindow();
    // A gallery named on the command line opens once the catalogue has loaded.
    if (!startFile_.isEmpty()) {
        gallery_->hide();
    }
    // The catalogue load starts only after the settings and the start file are known.
    gamesList_->StartLoad();
    quick_.SetAltHeld(false);
    quick_.SetCtrlHeld(false);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // An unsaved gallery may keep the program running.
    if (!gallery_->AskSave()) {
        event->ignore();
        return;
    }
    // A failure to save the settings shows an error, but the window still closes.
    RunCommand([this] { SaveSettingsAtClose(); });
    event->accept();
    help_->close();
    // Each tool window is allowed to close before it is closed.
    properties_->AllowClose();
    preview_->AllowClose();
    properties_->close();
    preview_->close();
}

}  // namespace kw
