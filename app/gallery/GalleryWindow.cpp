/*
 * Runs the gallery window: a scroll box holding one GalleryPlaceImage per place with a lock glyph
 * over each, laid out in as many columns as fit, plus menus, a find bar and a status bar. The
 * window filters every place's mouse events itself: a press selects, toggles a card flag with
 * Ctrl, or starts a drag whose moves and release end in a move, an attribute copy or a drag out of
 * the window, while a timer scrolls near the grid's edges. Commands pass through RunCommand, which
 * turns exceptions into error boxes. After model changes, RenderPlace, UpdateHint,
 * UpdateLockGlyphs and UpdateCaption refresh pictures, tooltips, glyphs, actions and title.
 */
#include "app/gallery/GalleryWindow.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include "app/gallery/CardFileDrag.h"
#include "app/gallery/GalleryPlaceImage.h"
#include "app/widgets/FileDrop.h"
#include "app/widgets/QtBitmap.h"
#include "app/widgets/ScreenEdgeSnap.h"
#include "app/widgets/ScrollBox.h"
#include "app/widgets/WindowActionList.h"
#include "base/Cp1251.h"
#include "base/Error.h"
#include "card/TemplateAssets.h"
#include "gallery/GalleryDefaults.h"
#include "gallery/GalleryZoom.h"
#include "settings/IniFile.h"
#include "settings/SettingsPath.h"

namespace kw {
namespace {

// One notch of a standard mouse wheel in angleDelta units; finer wheels send parts of it.
constexpr int kWheelNotch = 120;
constexpr int kContentMargin = 4;
// Lock glyph position within a card at zoom 1; LayoutPlaces multiplies it by the zoom.
constexpr QPoint kLockGlyphOffset(9, 11);

}  // namespace

GalleryWindow::GalleryWindow(QWidget* owner, GameNameLookup gameNames)
    // A dialog-type window is owned by the main window (transient for it on X11), so the window
    // manager keeps it above the main window.
    : QMainWindow(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                             Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                             Qt::WindowCloseButtonHint),
      gameNames_(std::move(gameNames)),
      fileDrag_(std::make_unique<CardFileDrag>()) {
    setObjectName(QStringLiteral("FormGallery"));
    resize(678, 498);
    setMinimumSize(300, 224);
    // The picture of a free place, drawn with the template's magenta turned transparent.
    placeholder_ = SeeThroughMagenta(LoadTemplateBitmap("NOBITMAP"));

    scrollBox_ = new ScrollBox(this);
    scrollBox_->setObjectName(QStringLiteral("ScrollBox"));
    scrollBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Places go into the scroll box before LayoutPlaces first positions them at the end of the
    // constructor; the scroll and resize signals keep that layout current afterwards.
    CreatePlaces();
    CreateFindBar();
    connect(scrollBox_, &ScrollBox::Scrolled, this, &GalleryWindow::LayoutPlaces);
    connect(scrollBox_, &ScrollBox::Resized, this, &GalleryWindow::LayoutPlaces);

    // Drives AutoScroll every 50 ms while a drag is under way; MoveDrag starts it and EndDrag
    // stops it.
    timerBounds_ = new QTimer(this);
    timerBounds_->setInterval(50);
    connect(timerBounds_, &QTimer::timeout, this, &GalleryWindow::AutoScroll);

    CreateActions();
    CreateMenus();
    CreateStatusBar();
    LayoutPlaces();
    // Files dropped on the window go to TakeFiles together with the drop point.
    new FileDrop(this, [this](const QStringList& files, QPoint at) { TakeFiles(files, at); });

    // The model starts empty, every place shows its placeholder, and the user's saved defaults for
    // new galleries are then applied to the parameters.
    model_.Reset();
    RenderPlace(-1, true);
    ApplyGalleryDefaults(model_.Params(), IniFile(SettingsPath()));
    UpdateCaption();
    UpdateLockGlyphs();
}

GalleryWindow::~GalleryWindow() = default;

// Each place reports its events to this window's eventFilter; places and glyphs are stored by
// index so that index i of both arrays is the same gallery place.
void GalleryWindow::CreatePlaces() {
    const QPixmap lock = QPixmap::fromImage(SeeThroughMagenta(LoadTemplateBitmap("CARDLOCK")));
    QWidget* viewport = scrollBox_->viewport();
    for (int i = 0; i < Gallery::kPlaces; ++i) {
        auto* place = new GalleryPlaceImage(viewport, i);
        place->installEventFilter(this);
        places_[static_cast<size_t>(i)] = place;
    }
    // Created after the places, so that each glyph lies over its card.
    for (int i = 0; i < Gallery::kPlaces; ++i) {
        auto* glyph = new QLabel(viewport);
        glyph->setObjectName(QStringLiteral("Lock%1").arg(i + 1));
        glyph->setPixmap(lock);
        glyph->resize(lock.size());
        // A press on the glyph is a press on its card.
        glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
        glyph->hide();
        lockGlyphs_[static_cast<size_t>(i)] = glyph;
    }
}

// RecordStep runs the command; a failure anywhere inside shows as an error box instead of leaving
// the event handler. bad_alloc is caught first because it is itself a std::exception and would
// otherwise get the general text.
void GalleryWindow::RunCommand(const std::function<void()>& command) {
    try {
        RecordStep(command);
    } catch (const std::bad_alloc&) {
        Ask(QMessageBox::Critical, QStringLiteral("Ошибка"),
            QStringLiteral("Недостаточно памяти для этой операции."), QMessageBox::Ok);
    } catch (const std::exception& e) {
        Ask(QMessageBox::Critical, QStringLiteral("Ошибка"), QString::fromUtf8(e.what()),
            QMessageBox::Ok);
    }
}

QMessageBox::StandardButton GalleryWindow::Ask(QMessageBox::Icon icon, const QString& caption,
                                               const QString& text,
                                               QMessageBox::StandardButtons buttons) {
    return prompts_.ask(this, {icon, caption, text, buttons});
}

// A negative index renders every place. Composing also refreshes the place's filter match, so show
// false updates that state without repainting the picture.
void GalleryWindow::RenderPlace(int index, bool show) {
    if (index < 0) {
        for (int i = 0; i < Gallery::kPlaces; ++i) {
            RenderPlace(i, show);
        }
        return;
    }
    // ComposePlace leaves the result in composer_ and tells whether the place holds a card; a free
    // place gets the placeholder.
    const bool used = ComposePlace(composer_, model_, index);
    UpdateFilterMatch(index);
    if (show) {
        places_[static_cast<size_t>(index)]->SetPicture(used ? ToQImage(composer_.ComposedCard())
                                                             : placeholder_);
    }
}

// A negative index updates every tooltip.
void GalleryWindow::UpdateHint(int index) {
    if (index < 0) {
        for (int i = 0; i < Gallery::kPlaces; ++i) {
            UpdateHint(i);
        }
        return;
    }
    // The hint comes from the model in CP1251 with CRLF line ends; it is converted to UTF-8 and to
    // LF before it becomes the tooltip.
    QString hint =
        QString::fromStdString(cp1251::ToUtf8(CardHint(model_, index, hints_, gameNames_)));
    hint.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    places_[static_cast<size_t>(index)]->setToolTip(hint);
}

void GalleryWindow::UpdateCaption() {
    setWindowTitle(QString::fromStdString(GalleryCaption(model_, changed_)));
}

// Clearing the flag also tells the history that this state is the saved one, then undo actions,
// title, card actions and status follow.
void GalleryWindow::SetChanged(bool value) {
    changed_ = value;
    if (!value) {
        history_.MarkSaved();
    }
    UpdateUndoActions();
    UpdateCaption();
    UpdateCardActions();
    UpdateStatus();
}

void GalleryWindow::UpdateLockGlyphs() {
    for (int i = 0; i < Gallery::kPlaces; ++i) {
        lockGlyphs_[static_cast<size_t>(i)]->setVisible(model_.Place(i).Locked());
    }
    // Save needs a known file name; without one only a save under a new name can be offered.
    Action("ActionSave")->setEnabled(!fileName_.isEmpty());
    UpdateCardActions();
    UpdateStatus();
}

// The exports need a card, the Правка commands the current one; the cards' JPEG settings come
// from the main window's save dialog.
void GalleryWindow::UpdateCardActions() {
    // LastUsedIndex is negative when no place holds a card.
    const bool anyCard = model_.LastUsedIndex() >= 0;
    Action("ActionSaveAllCards")->setEnabled(anyCard && saveJpg_ != nullptr);
    Action("ActionSaveAllSources")->setEnabled(anyCard);
    // Those of a selection, with several cards in it.
    const bool several = UsedSelection().size() > 1;
    Action("ActionSaveSelectedCards")->setEnabled(several && saveJpg_ != nullptr);
    Action("ActionSaveSelectedSources")->setEnabled(several);
    const bool current = CurrentCard() != nullptr;
    for (const char* name : {"ActionCopyCard", "ActionCopySource", "ActionCopyLook"}) {
        Action(name)->setEnabled(current);
    }
    Action("ActionPasteLook")->setEnabled(current && copiedLook_.has_value());
}

// Moving the current place changes which card the Правка actions would act on, so their enabled
// state is recomputed.
void GalleryWindow::SetCurrentPlace(int index) {
    currentPlace_ = index;
    UpdateCardActions();
}

int GalleryWindow::LandingPlace() const {
    return kw::LandingPlace(model_, currentPlace_);
}

// Both spacing setters skip the layout when the value is unchanged.
void GalleryWindow::SetSpacingH(int value) {
    if (value != spacingH_) {
        spacingH_ = value;
        LayoutPlaces();
    }
}

void GalleryWindow::SetSpacingV(int value) {
    if (value != spacingV_) {
        spacingV_ = value;
        LayoutPlaces();
    }
}

// The horizontal spacing decides how many columns fit; the free width is then shared out
// evenly between the columns and both edges. Rows are spacingV apart.
void GalleryWindow::LayoutPlaces() {
    // Guards against re-entry: resizing the content or moving places can make the scroll box
    // signal again while the layout is running.
    if (layingOut_) {
        return;
    }
    layingOut_ = true;
    const int cardW = CardSize().width();
    const int cardH = CardSize().height();
    const int width = scrollBox_->width() - kScrollBarRoom;
    // Example: width 600, cards 126 wide and spacing 10 give 600 / 136 = 4 columns and a gap of
    // (600 - 504) / 5 = 19, so the cards start at 19, 164, 309 and 454.
    const int columns = std::max(0, width / (spacingH_ + cardW));
    // columns_ is at least 1 for the rest of the window even when no column fits.
    columns_ = std::max(1, columns);
    const int gap = (width - columns * cardW) / (columns + 1);
    // Rounds up, so a last row that is only partly filled still gets its height.
    const int rows = columns == 0 ? Gallery::kPlaces : (Gallery::kPlaces + columns - 1) / columns;
    const int contentHeight = rows * (spacingV_ + cardH) + kContentMargin;
    scrollBox_->SetContentSize({scrollBox_->viewport()->width(), contentHeight});
    // Places are positioned in viewport coordinates, so each top is shifted up by the current
    // scroll offset.
    const int scroll = scrollBox_->verticalScrollBar()->value();
    int column = 0;
    int row = 0;
    for (int i = 0; i < Gallery::kPlaces; ++i) {
        // Not even one column: each card in a row of its own, beyond the edge.
        const int left = columns == 0 ? width : gap + column * (gap + cardW);
        const int top = spacingV_ + row * (spacingV_ + cardH) - scroll;
        places_[static_cast<size_t>(i)]->setGeometry(left, top, cardW, cardH);
        // The glyph follows its card, offset by the zoomed corner position.
        lockGlyphs_[static_cast<size_t>(i)]->move(QPoint(left, top) + kLockGlyphOffset * zoom_);
        if (columns == 0 || ++column == columns) {
            column = 0;
            ++row;
        }
    }
    layingOut_ = false;
}

void GalleryWindow::Refresh() {
    RenderPlace(-1, true);
    UpdateCaption();
    UpdateLockGlyphs();
    UpdateHint(-1);
}

// Returns false without touching the window when the model cannot load the file; OpenNamedFile
// instead calls Load and shows the result unconditionally.
bool GalleryWindow::OpenFile(const QString& fileName) {
    if (!model_.LoadFromFile(fileName.toStdString())) {
        return false;
    }
    ShowLoaded(fileName);
    return true;
}

void GalleryWindow::OpenNamedFile(const QString& fileName) {
    model_.Load(fileName.toStdString());
    ShowLoaded(fileName);
}

// History and selection are reset before the new cards are drawn, and SetChanged(false) marks the
// loaded state as saved. galleryFolder_ keeps a trailing slash.
void GalleryWindow::ShowLoaded(const QString& fileName) {
    history_.Clear();
    SelectOnly(-1);
    RenderPlace(-1, true);
    SetChanged(false);
    fileName_ = fileName;
    RememberRecent(fileName);
    UpdateLockGlyphs();
    UpdateHint(-1);
    galleryFolder_ = QFileInfo(fileName).absolutePath() + QLatin1Char('/');
    ScrollTo(0);
}

void GalleryWindow::OpenDroppedGallery(const QString& fileName) {
    // A refusal to save or discard the current gallery cancels the drop.
    if (!AskSave()) {
        return;
    }
    RunCommand([&] {
        if (OpenFile(fileName)) {
            ShowAndRaise();
        }
    });
}

// Runs the model's add as one recorded step; a negative place means no card was added, and the
// window then returns -1 without redrawing anything.
int GalleryWindow::AddCard(const Bitmap24& crop, const CardAttributes& attributes) {
    int place = -1;
    RecordStep([&] { place = kw::AddCard(model_, crop, attributes); });
    if (place < 0) {
        return -1;
    }
    RenderPlace(place, true);
    UpdateCaption();
    UpdateLockGlyphs();
    UpdateHint(place);
    return place;
}

// The owner is passed in so the warning opens over whichever window tried to add the card.
void GalleryWindow::TellFull(QWidget* owner) {
    prompts_.ask(owner, {QMessageBox::Warning, QStringLiteral("Галерея"),
                         QStringLiteral("Все %1 мест галереи заняты: карточку некуда добавить.")
                             .arg(Gallery::kPlaces),
                         QMessageBox::Ok});
}

void GalleryWindow::ShowAndRaise() {
    // A minimised window must first be restored, or show and raise leave it on the task bar.
    if (isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    show();
    raise();
    activateWindow();
}

// A modal show blocks in a local event loop until hideEvent quits it, so the caller resumes only
// once the window is hidden; modality is cleared again for later non-modal shows. An already
// visible window is only brought forward, whatever modal says.
void GalleryWindow::ShowFromMainWindow(bool modal) {
    if (isVisible()) {
        ShowAndRaise();  // covered or minimised: brought back in front
        return;
    }
    if (!modal) {
        ShowAndRaise();
        return;
    }
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    modalLoop_ = &loop;
    ShowAndRaise();
    loop.exec();
    modalLoop_ = nullptr;
    setWindowModality(Qt::NonModal);
}

// Null when the model has no place at the current index or the place there is free.
GalleryPlace* GalleryWindow::CurrentCard() {
    GalleryPlace* card = model_.CardAt(currentPlace_);
    return card != nullptr && card->Used() ? card : nullptr;
}

// suspended_ follows whether this window is the active one, and ActivationChanged reports each
// change.
bool GalleryWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        suspended_ = false;
        emit ActivationChanged(true);
    } else if (event->type() == QEvent::WindowDeactivate) {
        suspended_ = true;
        emit ActivationChanged(false);
    }
    return QMainWindow::event(event);
}

void GalleryWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Every place, caption, glyph and tooltip is rebuilt each time the window appears.
    Refresh();
}

void GalleryWindow::hideEvent(QHideEvent* event) {
    QMainWindow::hideEvent(event);
    // Hiding gives up any drag without a drop and releases a modal ShowFromMainWindow waiting in
    // its loop.
    EndDrag(false);
    if (modalLoop_ != nullptr) {
        modalLoop_->quit();
    }
}

void GalleryWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    // snapping_ keeps the move that snapping itself may cause from snapping again.
    if (snap_ && !snapping_) {
        snapping_ = true;
        SnapToScreenEdges(*this, snapZone_);
        snapping_ = false;
    }
}

bool GalleryWindow::eventFilter(QObject* watched, QEvent* event) {
    // Keys in the find line go to FindKey first; a key it handles never reaches the line edit.
    if (watched == findLine_ && event->type() == QEvent::KeyPress &&
        FindKey(*static_cast<QKeyEvent*>(event))) {
        return true;
    }
    auto* place = qobject_cast<GalleryPlaceImage*>(watched);
    if (place == nullptr) {
        return QMainWindow::eventFilter(watched, event);
    }
    // Every mouse event of a place is consumed here, so the place widget itself never sees the
    // press, move or release.
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            PressOnPlace(place->Index(), *static_cast<QMouseEvent*>(event));
            return true;
        case QEvent::MouseButtonDblClick: {
            // A Ctrl+double-click is two attribute clicks; a plain one opens the card.
            const auto& mouse = *static_cast<QMouseEvent*>(event);
            if ((mouse.modifiers() & Qt::ControlModifier) != 0) {
                PressOnPlace(place->Index(), mouse);
            } else {
                DoubleClickOnPlace();
            }
            return true;
        }
        case QEvent::MouseMove:
            if (dragging_) {
                MoveDrag(*static_cast<QMouseEvent*>(event));
            }
            return true;
        case QEvent::MouseButtonRelease:
            if (dragging_) {
                // The release position is taken as the final cursor before the drop decision.
                drag_.cursor = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
                EndDrag(true);
            }
            return true;
        case QEvent::ContextMenu:
            // A context menu on a free place does nothing. On a card outside the selection it
            // first selects only that card, so the menu acts on the card clicked.
            if (model_.Place(place->Index()).Used()) {
                if (!selected_.test(static_cast<size_t>(place->Index()))) {
                    SelectOnly(place->Index());
                }
                SetCurrentPlace(place->Index());
                PrepareCardMenu();
                cardMenu_->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            }
            return true;
        default:
            return QMainWindow::eventFilter(watched, event);
    }
}

// Shift+left moves the current place with the selection extending; otherwise the press sets the
// selection and, for a left press on a card, toggles a flag with Ctrl or begins a drag.
void GalleryWindow::PressOnPlace(int index, const QMouseEvent& event) {
    const bool ctrl = (event.modifiers() & Qt::ControlModifier) != 0;
    const bool shift = (event.modifiers() & Qt::ShiftModifier) != 0;
    const bool left = event.button() == Qt::LeftButton;
    if (shift && left && !ctrl) {
        MoveCurrent(index, true);
        return;
    }
    const GalleryPlace& card = model_.Place(index);
    // A press inside the selection keeps it, so that a right click acts on all of it and a
    // drag out of the window takes all of it; a left click without a drag then ends it.
    const bool keep = selected_.test(static_cast<size_t>(index)) &&
                      (!left || (!ctrl && card.Used() && selected_.count() > 1));
    if (keep) {
        SetCurrentPlace(index);
        UpdateMarks();
    } else {
        SelectOnly(index);
    }
    // Free places and right or middle presses stop after the selection update.
    if (!card.Used() || !left) {
        return;
    }
    if (ctrl) {
        RunCommand([&] { AttributeClick(index, event.position().toPoint()); });
    } else {
        // A locked card moves nowhere in the grid but may still be dragged out of the window.
        BeginDrag(index, event);
        // A drag started from a kept selection narrows it to the pressed card if the button is
        // released without moving.
        drag_.narrows = keep;
    }
}

// The press point is in zoomed widget pixels; CardCoordinate maps it back to card pixels before
// FlagAtCardPoint picks the flag.
void GalleryWindow::AttributeClick(int index, QPoint point) {
    GalleryPlace& card = model_.Place(index);
    const CardFlag flag =
        FlagAtCardPoint(CardCoordinate(point.x(), zoom_), CardCoordinate(point.y(), zoom_));
    ToggleFlag(card, flag);
    // The lock shows only as a glyph, so toggling it needs no new picture; other flags are part of
    // the composed card.
    if (flag == CardFlag::Locked) {
        lockGlyphs_[static_cast<size_t>(index)]->setVisible(card.Locked());
    } else {
        RenderPlace(index, true);
    }
}

// The auto-scroll zones are the top and bottom 20 pixels of the grid, as they lie on the
// screen when the drag starts.
void GalleryWindow::BeginDrag(int index, const QMouseEvent& event) {
    const QWidget* viewport = scrollBox_->viewport();
    const int w = viewport->width();
    const int h = viewport->height();
    // Alt at the press makes this a copy of attributes instead of a move.
    drag_ = {};
    drag_.source = index;
    drag_.copy = (event.modifiers() & Qt::AltModifier) != 0;
    drag_.pressedAt = event.globalPosition().toPoint();
    drag_.cursor = drag_.pressedAt;
    const int zone = kScrollZone * zoom_;
    drag_.topZone =
        QRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->mapToGlobal(QPoint(w, zone)));
    drag_.bottomZone =
        QRect(viewport->mapToGlobal(QPoint(0, h - zone)), viewport->mapToGlobal(QPoint(w, h)));
    dragging_ = true;
}

void GalleryWindow::MoveDrag(const QMouseEvent& event) {
    drag_.cursor = event.globalPosition().toPoint();
    // A press alone is not a drag: it starts at the first move to a point other than the press
    // point, and only then does auto-scroll begin.
    if (!drag_.started) {
        if (drag_.cursor == drag_.pressedAt) {
            return;
        }
        drag_.started = true;
        timerBounds_->start();
    }
    // Once the cursor leaves the window the cards are handed to the drag out of the window and the
    // in-grid cursor feedback stops.
    if (LeavesWindow(drag_.cursor)) {
        DragCardsOut();
        return;
    }
    // The cursor on the source card shows whether a release here would be refused, copy
    // attributes, or move.
    const Qt::CursorShape shape = !AcceptsDrop(PlaceAt(drag_.cursor)) ? Qt::ForbiddenCursor
                                  : drag_.copy                        ? Qt::DragCopyCursor
                                                                      : Qt::DragMoveCursor;
    places_[static_cast<size_t>(drag_.source)]->setCursor(shape);
}

// A release with drop true acts only when the drag had started and the target accepts; a release
// before any move narrows a kept selection. drag_ is reset either way.
void GalleryWindow::EndDrag(bool drop) {
    if (!dragging_) {
        return;
    }
    dragging_ = false;
    timerBounds_->stop();
    places_[static_cast<size_t>(drag_.source)]->unsetCursor();
    if (drop && drag_.started) {
        const int target = PlaceAt(drag_.cursor);
        if (AcceptsDrop(target)) {
            RunCommand([&] { Drop(target); });
        }
    } else if (drop && drag_.narrows) {
        SelectOnly(drag_.source);
    }
    drag_ = {};
}

void GalleryWindow::AutoScroll() {
    const QScrollBar* bar = scrollBox_->verticalScrollBar();
    // The zones were fixed in screen coordinates at the press, so a cursor held still in one keeps
    // scrolling on each tick.
    if (drag_.topZone.contains(drag_.cursor)) {
        ScrollTo(bar->value() - kAutoScrollStep * zoom_);
    } else if (drag_.bottomZone.contains(drag_.cursor)) {
        ScrollTo(bar->value() + kAutoScrollStep * zoom_);
    }
}

// No target and the source itself are refused. A copy needs a card to copy onto; a move needs an
// unlocked source and a free or unlocked target.
bool GalleryWindow::AcceptsDrop(int target) const {
    if (target < 0 || target == drag_.source) {
        return false;
    }
    const GalleryPlace& card = model_.Place(target);
    if (drag_.copy) {
        return card.Used();
    }
    return !model_.Place(drag_.source).Locked() && (!card.Used() || !card.Locked());
}

void GalleryWindow::Drop(int target) {
    const int source = drag_.source;
    // A copy sends the source card's attributes onto the target and redraws only the target.
    if (drag_.copy) {
        model_.Place(target).CopyAttributesFrom(model_.Place(source));
        RenderPlace(target, true);
        UpdateHint(target);
        return;
    }
    // Locks are checked again because the cards may have changed since AcceptsDrop was asked.
    if (model_.Place(source).Locked() || model_.Place(target).Locked()) {
        return;
    }
    // Dragging one card of a selection of several moves the whole selection; otherwise only the
    // source card moves.
    if (selected_.count() > 1 && selected_.test(static_cast<size_t>(source))) {
        DropSelection(target);
        return;
    }
    MoveCardTo(source, target);
}

void GalleryWindow::DoubleClickOnPlace() {
    // The double click's first press began a drag; it is given up without a drop before the card
    // dialog opens.
    EndDrag(false);
    QAction* cardParams = Action("ActionCardParams");
    if (cardParams->isEnabled() && CurrentCard() != nullptr) {
        cardParams->trigger();
    }
}

// Returns -1 for a point outside the grid's visible area or in the gap between cards.
int GalleryWindow::PlaceAt(QPoint screenPoint) const {
    const QWidget* viewport = scrollBox_->viewport();
    const QPoint point = viewport->mapFromGlobal(screenPoint);
    if (!viewport->rect().contains(point)) {
        return -1;
    }
    for (const GalleryPlaceImage* place : places_) {
        if (place->geometry().contains(point)) {
            return place->Index();
        }
    }
    return -1;
}

void GalleryWindow::ScrollTo(int position) {
    // The scroll bar keeps the position within its range.
    scrollBox_->verticalScrollBar()->setValue(position);
}

void GalleryWindow::wheelEvent(QWheelEvent* event) {
    event->accept();
    if ((event->modifiers() & Qt::ControlModifier) != 0) {
        ZoomWheel(*event);
        return;
    }
    // Partial deltas add up until they reach a full notch; the remainder carries to the next
    // event, so two events of 60 scroll once.
    wheelRest_ += event->angleDelta().y();
    while (wheelRest_ >= kWheelNotch || wheelRest_ <= -kWheelNotch) {
        const bool down = wheelRest_ < 0;
        wheelRest_ += down ? kWheelNotch : -kWheelNotch;
        const int position = scrollBox_->verticalScrollBar()->value();
        if (scrollByRow_) {
            const int row = spacingV_ + CardSize().height();
            // Row scrolling snaps to a row boundary first: at position 500 with rows of 178
            // pixels, 500 / 178 * 178 = 356, and a notch down goes to 534.
            ScrollTo(position / row * row + (down ? row : -row));
        } else {
            ScrollTo(position + (down ? kLineStep : -kLineStep));
        }
    }
}

void GalleryWindow::keyPressEvent(QKeyEvent* event) {
    // A zoom key is consumed before any other handling.
    if (ZoomKey(*event)) {
        return;
    }
    if (NavigationKey(*event)) {
        event->accept();
        return;
    }
    switch (event->key()) {
        case Qt::Key_Escape:
            // Escape first gives up a drag, as the platform's drags do, then a selection of
            // several cards; then it closes.
            if (dragging_) {
                EndDrag(false);
            } else if (selected_.count() > 1) {
                SelectOnly(currentPlace_);
            } else if (!CloseFind()) {
                close();
            }
            break;
        default:
            // Keys this window does not handle go to the base class, which leaves them unaccepted
            // for the parent.
            QMainWindow::keyPressEvent(event);
            return;
    }
    event->accept();
}

}  // namespace kw
