// The gallery window's action list, its menus and the commands behind them.
#include <filesystem>

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include "app/gallery/GalleryPlaceImage.h"
#include "app/gallery/GalleryWindow.h"
#include "app/widgets/HelpWindow.h"
#include "app/widgets/KeyTextMenu.h"
#include "app/widgets/QtBitmap.h"
#include "app/widgets/ScrollBox.h"
#include "app/widgets/WindowActionList.h"
#include "card/TemplateAssets.h"
#include "gallery/GalleryDefaults.h"
#include "gallery/GalleryFile.h"
#include "gallery/GalleryZoom.h"
#include "settings/DesignedActions.h"
#include "settings/HelpPages.h"
#include "settings/IniFile.h"
#include "settings/SettingsPath.h"

namespace kw {
namespace {

std::filesystem::path PathOf(const QString& fileName) {
    return std::filesystem::path(fileName.toStdString());
}

}  // namespace

// Looks the action up by its designed name in the list that CreateActions builds, so CreateActions
// must have run before any call.
QAction* GalleryWindow::Action(std::string_view name) const {
    return actionList_->Find(name);
}

// The actions that carry shortcuts, as the window's action list reports them, for the shortcut
// table to work with.
ActionList GalleryWindow::ShortcutActions() const {
    return actionList_->ShortcutActions();
}

// Builds the action list from the gallery window's design and ties each named action to its
// command; CreateMenus only places the actions made here, so it has to come after this.
void GalleryWindow::CreateActions() {
    actionList_ = std::make_unique<WindowActionList>(this, GalleryWindowDesign());
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"ActionNew", [this] { NewGallery(); }},
        {"ActionOpen", [this] { OpenGallery(); }},
        {"ActionSave", [this] { SaveGallery(); }},
        {"ActionSaveAs", [this] { SaveGalleryAs(); }},
        {"ActionImportPictures", [this] { ImportPictures(); }},
        {"ActionAddFromFolder", [this] { AddFromFolder(); }},
        {"ActionPastePicture", [this] { PastePicture(); }},
        {"ActionClose", [this] { close(); }},
        {"ActionCardsLockAll", [this] { LockAll(true); }},
        {"ActionCardsUnlockAll", [this] { LockAll(false); }},
        {"ActionCardsCompress", [this] { CompressCards(); }},
        {"ActionCardsShuffle", [this] { ShuffleCards(); }},
        {"ActionHelp", [this] { ShowHelpPage(); }},
        {"ActionCopyCard", [this] { CopyCard(); }},
        {"ActionCopySource", [this] { CopySource(); }},
        {"ActionCopyLook", [this] { CopyLook(); }},
        {"ActionPasteLook", [this] { PasteLook(); }},
        {"ActionLightHeader", [this] { ToggleLight(CardFlag::CaptionLight); }},
        {"ActionLightFrame", [this] { ToggleLight(CardFlag::FrameLight); }},
        {"ActionLightSetName", [this] { ToggleLight(CardFlag::SetLight); }},
        {"ActionLightCardNumber", [this] { ToggleLight(CardFlag::CardNumberLight); }},
        {"ActionLockImage", [this] { LockCurrentCard(); }},
        {"ActionDelete", [this] { DeleteCard(); }},
        {"ActionUndo", [this] { UndoStep(); }},
        {"ActionRedo", [this] { RedoStep(); }},
        {"ActionSelectAll", [this] { SelectAll(); }},
        {"ActionCardParams", [this] { EditCard(); }},
        {"ActionSetParams", [this] { EditParams(); }},
        {"ActionNotes", [this] { EditDescription(); }},
        {"ActionSaveAllCards", [this] { SaveAll(ExportKind::Cards); }},
        {"ActionSaveAllSources", [this] { SaveAll(ExportKind::Pictures); }},
        {"ActionSaveSelectedCards", [this] { SaveAll(ExportKind::Cards, true); }},
        {"ActionSaveSelectedSources", [this] { SaveAll(ExportKind::Pictures, true); }},
        {"ActionSaveCard", [this] { SaveCurrentCard(); }},
        {"ActionSaveSource", [this] { SaveCurrentSource(); }},
        {"ActionZoomIn", [this] { SetZoom(ZoomedIn(zoom_)); }},
        {"ActionZoomOut", [this] { SetZoom(ZoomedOut(zoom_)); }},
        {"ActionZoomReset", [this] { SetZoom(kMinGalleryZoom); }},
        {"ActionFind", [this] { ShowFind(); }},
    };
    for (const auto& [name, command] : commands) {
        // The command is copied into the slot because the array ends with CreateActions. Each
        // trigger goes through RunCommand, so its errors are shown there and what it changes
        // becomes one undo step; the status bar is renewed afterwards whether or not anything
        // changed.
        connect(Action(name), &QAction::triggered, this, [this, command = command] {
            // Only the active window's commands run; the main window's keys are the same.
            if (!suspended_) {
                RunCommand(command);
                UpdateStatus();
            }
        });
    }
    // They save through the main window's save-JPEG dialog, once it is there.
    for (const char* name : {"ActionSaveAllCards", "ActionSaveCard", "ActionSaveSelectedCards"}) {
        // The header's SetSaveJpegDialog is where the card save commands become usable; until then
        // they stay disabled.
        Action(name)->setEnabled(false);
    }
    // A new window has nothing to undo or redo yet.
    for (const char* name : {"ActionUndo", "ActionRedo"}) {
        Action(name)->setEnabled(false);
    }
    // The zoom actions are brought in line with the starting zoom_ before any menu shows them.
    UpdateZoomActions();
    for (const char* name :
         {"ActionLightHeader", "ActionLightFrame", "ActionLightSetName", "ActionLightCardNumber"}) {
        // Checkable so that PrepareCardMenu can tick the lights the current card has on.
        Action(name)->setCheckable(true);
    }
    // One lock picture from the template bitmap, its magenta made see-through; the unlock-all
    // action shows the 16x16 disabled-mode pixmap of it, and PrepareCardMenu borrows one of these
    // two icons for the per-card lock action.
    const QIcon lock(QPixmap::fromImage(SeeThroughMagenta(LoadTemplateBitmap("CARDLOCK"))));
    Action("ActionCardsLockAll")->setIcon(lock);
    Action("ActionCardsUnlockAll")->setIcon(QIcon(lock.pixmap(16, 16, QIcon::Disabled)));
    Action("ActionLockImage")->setIcon(lock);
}

void GalleryWindow::CreateMenus() {
    // A null name in a list stands for a separator, so each menu's whole layout is written as one
    // list.
    auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (name == nullptr) {
                menu->addSeparator();
            } else {
                menu->addAction(Action(name));
            }
        }
    };
    QMenu* fileMenu = KeyTextMenu::AddTo(*menuBar(), QStringLiteral("Файл"));
    add(fileMenu,
        {"ActionOpen", "ActionSave", "ActionSaveAs", "ActionNew", nullptr, "ActionImportPictures",
         "ActionAddFromFolder", "ActionPastePicture", nullptr, "ActionSaveAllCards", "ActionSaveAllSources",
         "ActionSaveSelectedCards", "ActionSaveSelectedSources", nullptr, "ActionClose"});
    // The recent galleries go into the File menu after its Close entry.
    AddRecentMenu(*fileMenu);
    add(KeyTextMenu::AddTo(*menuBar(), QStringLiteral("Правка")),
        {"ActionUndo", "ActionRedo", nullptr, "ActionCopyCard", "ActionCopySource", nullptr,
         "ActionCopyLook", "ActionPasteLook", nullptr, "ActionSelectAll", "ActionFind"});
    add(KeyTextMenu::AddTo(*menuBar(), QStringLiteral("Вид")),
        {"ActionZoomIn", "ActionZoomOut", "ActionZoomReset"});
    add(KeyTextMenu::AddTo(*menuBar(), QStringLiteral("Действия")),
        {"ActionCardsLockAll", "ActionCardsUnlockAll", nullptr, "ActionCardsCompress",
         "ActionCardsShuffle"});
    add(KeyTextMenu::AddTo(*menuBar(), QStringLiteral("Настройка")),
        {"ActionSetParams", "ActionNotes"});
    add(KeyTextMenu::AddTo(*menuBar(), QStringLiteral("Справка")), {"ActionHelp"});

    // The card menu stays out of the menu bar; the window owns it, and PrepareCardMenu readies it
    // for the current card before it opens.
    cardMenu_ = new KeyTextMenu(this);
    cardMenu_->setObjectName(QStringLiteral("PopupMenuCard"));
    add(cardMenu_,
        {"ActionCardParams", nullptr, "ActionCopyCard", "ActionCopySource", "ActionCopyLook",
         "ActionPasteLook", nullptr, "ActionSaveCard", "ActionSaveSource"});
    // This second list continues the same card menu after the save entries of the first.
    add(cardMenu_, {"ActionSaveSelectedCards", "ActionSaveSelectedSources", nullptr,
                    "ActionLightCardNumber", "ActionLightFrame", "ActionLightHeader",
                    "ActionLightSetName", nullptr, "ActionLockImage", nullptr, "ActionDelete"});
}

void GalleryWindow::PrepareCardMenu() {
    const GalleryPlace* card = CurrentCard();
    // Without a current card, the ticks and the lock text stay as the last card left them.
    if (card == nullptr) {
        return;
    }
    const GalleryCardData& d = card->Data();
    Action("ActionLightHeader")->setChecked(d.CaptionLight());
    Action("ActionLightFrame")->setChecked(d.FrameLight());
    Action("ActionLightSetName")->setChecked(d.SetLight());
    Action("ActionLightCardNumber")->setChecked(d.CardNumberLight());
    QAction* lock = Action("ActionLockImage");
    // The text offers the opposite of the card's state, while the icon shows the state itself: the
    // lock picture for a locked card, the greyed one for an unlocked card.
    lock->setText(d.Locked() ? QStringLiteral("Разблокировать") : QStringLiteral("Заблокировать"));
    lock->setIcon(Action(d.Locked() ? "ActionCardsLockAll" : "ActionCardsUnlockAll")->icon());
}

// True when the gallery may be dropped: it is unchanged, it was saved, or the user chose not to
// save; Cancel, closing the box or a failed save give false.
bool GalleryWindow::AskSave() {
    if (!changed_) {
        return true;
    }
    switch (Ask(QMessageBox::Question, QStringLiteral("Сохранение галереи"),
                QStringLiteral("Галерея была изменена... Сохранить изменения?"),
                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
        case QMessageBox::Yes:
            // An unnamed gallery goes through Save As. RunCommand catches and shows a failed save,
            // so the changed mark afterwards tells whether it worked; a cancelled file choice also
            // leaves it set, and the caller then keeps the gallery.
            RunCommand([this] { fileName_.isEmpty() ? SaveGalleryAs() : SaveGallery(); });
            return !changed_;
        case QMessageBox::No:
            return true;
        default:
            return false;
    }
}

void GalleryWindow::NewGallery() {
    if (!AskSave()) {
        return;
    }
    // The model is reset and the grid redrawn before the settings file's defaults go into the
    // fresh gallery's parameters; then the history is emptied and the mark cleared, so this blank
    // gallery becomes the saved state.
    model_.Reset();
    RenderPlace(-1, true);
    UpdateCaption();
    ApplyGalleryDefaults(model_.Params(), IniFile(SettingsPath()));
    history_.Clear();
    SelectOnly(-1);
    SetChanged(false);
    // With no file name, the next save from AskSave asks for one.
    fileName_.clear();
    UpdateLockGlyphs();
    UpdateHint(-1);
}

void GalleryWindow::OpenGallery() {
    if (!AskSave()) {
        return;
    }
    // Only the first chosen file is opened; OpenFile's false for a missing file is dropped, and
    // its kw::Error reaches the RunCommand that ran this action.
    const QStringList chosen = prompts_.choose(this, FileChoice::OpenGallery, galleryFolder_);
    if (!chosen.isEmpty()) {
        OpenFile(chosen.constFirst());
    }
}

// A save that fails throws before the changed mark is cleared; the old file stays whole.
bool GalleryWindow::SaveGallery() {
    // The file is written before the mark is cleared and the name goes to the recent list, so a
    // throw leaves the gallery marked changed and out of the list.
    model_.SaveToFile(PathOf(fileName_));
    SetChanged(false);
    RememberRecent(fileName_);
    return true;
}

bool GalleryWindow::SaveGalleryAs() {
    // False when the user chose no file; the name, the mark and the folder then stay as they were.
    const QStringList chosen = prompts_.choose(this, FileChoice::SaveGallery, galleryFolder_);
    if (chosen.isEmpty()) {
        return false;
    }
    const QString fileName = chosen.constFirst();
    // The save comes before fileName_ changes, so a throwing save leaves the window tied to its
    // old file.
    model_.SaveToFile(PathOf(fileName));
    fileName_ = fileName;
    SetChanged(false);
    RememberRecent(fileName);
    // The gallery folder is kept with a trailing slash for the next gallery file dialog.
    galleryFolder_ = QFileInfo(fileName).absolutePath() + QLatin1Char('/');
    UpdateLockGlyphs();
    return true;
}

void GalleryWindow::ImportPictures() {
    const QStringList chosen = prompts_.choose(this, FileChoice::ImportPictures, saveFolder_);
    if (chosen.isEmpty()) {
        return;
    }
    // The folder of the first chosen picture becomes the starting folder of the next import
    // dialog.
    saveFolder_ = QFileInfo(chosen.constFirst()).absolutePath();
    ImportFiles(chosen);
}

void GalleryWindow::ImportFiles(const QStringList& files) {
    // LandingPlace gives the current place when it is free, else the first free one, and -1 for a
    // full gallery; that value goes to the import unchanged.
    ImportFiles(files, LandingPlace());
}

void GalleryWindow::ImportFiles(const QStringList& files, int from) {
    std::vector<std::filesystem::path> paths;
    for (const QString& file : files) {
        paths.push_back(PathOf(file));
    }
    // The grid, caption, lock glyphs and hints are renewed only when at least one picture went in;
    // the summary is shown either way.
    const ImportSummary summary = kw::ImportPictures(model_, paths, from);
    if (summary.Added > 0) {
        RenderPlace(-1, true);
        UpdateCaption();
        UpdateLockGlyphs();
        UpdateHint(-1);
    }
    // The grid shows the new cards before the summary covers it.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QString text = QString::fromStdString(ImportSummaryText(summary));
    // Each carriage return in the summary text becomes a newline, so it breaks the line in the
    // message box.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Ask(QMessageBox::Information, QStringLiteral("Импорт"), text, QMessageBox::Ok);
}

// Galleries dropped on the window are opened; anything else is imported as pictures, from the
// free place under the drop, else as the import command puts them.
void GalleryWindow::TakeFiles(const QStringList& files, QPoint screenPoint) {
    // The first file that carries the gallery tag is opened and the drop ends there, so no picture
    // of the same drop is imported.
    for (const QString& file : files) {
        if (HasGalleryTag(PathOf(file))) {
            OpenDroppedGallery(file);
            return;
        }
    }
    // PlaceAt gives -1 off the grid; a drop there or on a used place falls back to LandingPlace.
    // Capturing by reference holds because RunCommand runs the lambda before TakeFiles returns.
    const int target = PlaceAt(screenPoint);
    const bool onFree = target >= 0 && !model_.Place(target).Used();
    RunCommand([&] { ImportFiles(files, onFree ? target : LandingPlace()); });
}

void GalleryWindow::PastePicture() {
    const auto warn = [this](const QString& text) {
        Ask(QMessageBox::Warning, QStringLiteral("Вставка"), text, QMessageBox::Ok);
    };
    // A clipboard without a picture changes nothing and says nothing.
    try {
        // Any std::exception from the clipboard, the conversion or the placing ends the paste
        // silently.
        const QMimeData* data = QApplication::clipboard()->mimeData();
        if (data == nullptr || !data->hasImage()) {
            return;
        }
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (image.isNull()) {
            return;
        }
        // Only a picture of exactly the place's picture size is taken, with no resizing; a 640x480
        // picture gets a warning that names 640x480 and the size it should be.
        if (image.width() != GalleryPlace::kPictureWidth ||
            image.height() != GalleryPlace::kPictureHeight) {
            warn(QStringLiteral("Неверное разрешение рисунка - %1x%2\n(должно быть %3x%4)")
                     .arg(image.width())
                     .arg(image.height())
                     .arg(GalleryPlace::kPictureWidth)
                     .arg(GalleryPlace::kPictureHeight));
            return;
        }
        // The picture is converted before a place is looked for, so a full gallery is reported
        // only for a picture of the right size.
        Bitmap24 picture = FromQImage(image);
        const int place = LandingPlace();
        if (place < 0) {
            warn(QStringLiteral("Нет места для вставки рисунка"));
            return;
        }
        model_.Place(place).Place(std::move(picture));
        RenderPlace(place, true);
        UpdateCaption();
        UpdateLockGlyphs();
        UpdateHint(place);
    } catch (const std::exception&) {
    }
}

void GalleryWindow::CopyCard() {
    if (CurrentCard() == nullptr) {
        return;
    }
    // The current place is rendered first because the clipboard then takes composer_'s composed
    // card, which has to be this card's.
    RenderPlace(currentPlace_, true);
    QApplication::clipboard()->setImage(ToQImage(composer_.ComposedCard()));
}

void GalleryWindow::CopySource() {
    if (const GalleryPlace* card = CurrentCard()) {
        // The bare picture as the gallery keeps it, without the composed card around it.
        QApplication::clipboard()->setImage(ToQImage(card->Picture()));
    }
}

// The texts, lights and centring of the current card, for Вставить оформление: what an Alt+drag
// copies, for desktops whose window manager takes Alt+drag for itself.
void GalleryWindow::CopyLook() {
    if (const GalleryPlace* card = CurrentCard()) {
        // The whole place is kept, picture included; PasteLook takes only its attributes from it,
        // and UpdateCardActions can now offer the paste.
        copiedLook_ = *card;
        UpdateCardActions();
    }
}

void GalleryWindow::PasteLook() {
    // A current card and an earlier copy are both needed; the look then goes onto every used place
    // of the selection, with free places skipped.
    if (CurrentCard() == nullptr || !copiedLook_) {
        return;
    }
    for (const int index : UsedSelection()) {
        model_.Place(index).CopyAttributesFrom(*copiedLook_);
        RenderPlace(index, true);
        UpdateHint(index);
    }
}

std::vector<int> GalleryWindow::UsedSelection() const {
    // SelectedPlaces' order is kept and free places are dropped; with nothing else selected this
    // is the current card, or empty when that place is free.
    std::vector<int> used;
    for (const int index : SelectedPlaces()) {
        if (model_.Place(index).Used()) {
            used.push_back(index);
        }
    }
    return used;
}

// The current card, or every card of a selection of several, after one question.
void GalleryWindow::DeleteCard() {
    const std::vector<int> cards = UsedSelection();
    if (CurrentCard() == nullptr || cards.empty()) {
        return;
    }
    // A single card is named by its place number; a selection of several is counted instead.
    const QString text = cards.size() == 1
                             ? QStringLiteral("Удалить карточку #%1")
                                   .arg(QString::fromStdString(PlaceNumber(cards.front())))
                             : QStringLiteral("Удалить выделенные карточки (%1)").arg(cards.size());
    if (Ask(QMessageBox::Question, QStringLiteral("Удаление"), text,
            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes) {
        return;
    }
    // Each card is cleared and redrawn with its hint; the lock glyphs are renewed once after the
    // loop.
    for (const int index : cards) {
        model_.Place(index).Clear();
        RenderPlace(index, true);
        UpdateHint(index);
    }
    UpdateLockGlyphs();
}

void GalleryWindow::ToggleLight(CardFlag flag) {
    if (GalleryPlace* card = CurrentCard()) {
        // Only the current card's light turns over; unlike the lock, the rest of the selection is
        // left as it is.
        ToggleFlag(*card, flag);
        RenderPlace(currentPlace_, true);
    }
}

// The current card's lock turns over; the other cards of a selection take its new state.
void GalleryWindow::LockCurrentCard() {
    const GalleryPlace* card = CurrentCard();
    if (card == nullptr) {
        return;
    }
    // The new state comes from the current card alone: with a locked current card and a selection
    // of mixed cards, every card of the selection ends up unlocked.
    const bool lock = !card->Locked();
    for (const int index : UsedSelection()) {
        model_.Place(index).Data().SetLocked(lock);
    }
    UpdateLockGlyphs();
}

void GalleryWindow::LockAll(bool value) {
    // Every card, whatever the selection; only the lock glyphs change on screen, so nothing is
    // redrawn.
    model_.SetAllLocked(value);
    UpdateLockGlyphs();
}

void GalleryWindow::CompressCards() {
    // Compressing moves cards between places, so every place is redrawn and every hint renewed.
    model_.CompressCards();
    RenderPlace(-1, true);
    UpdateHint(-1);
}

void GalleryWindow::ShuffleCards() {
    // Shuffling moves cards between places, so every place is redrawn and every hint renewed, as
    // for compressing.
    model_.ShuffleCards();
    RenderPlace(-1, true);
    UpdateHint(-1);
}

void GalleryWindow::ShowHelpPage() {
    // One help window for the program: the main window's.
    ShowHelp(parentWidget() != nullptr ? parentWidget() : this, kHelpTopicGallery);
}

}  // namespace kw
