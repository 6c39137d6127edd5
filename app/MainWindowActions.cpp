// The main window's action list, its menus and the commands behind them.
#include <utility>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QRegularExpression>

#include "app/AboutDialog.h"
#include "app/BrightContrastDialog.h"
#include "app/CardPropertiesWindow.h"
#include "app/CardWidget.h"
#include "app/FilterValueDialog.h"
#include "app/gallery/GalleryWindow.h"
#include "app/gameslist/GamesListWindow.h"
#include "app/MainWindow.h"
#include "app/PreviewWindow.h"
#include "app/ResizeDialog.h"
#include "app/widgets/BusyTask.h"
#include "app/widgets/HelpWindow.h"
#include "app/widgets/KeyTextMenu.h"
#include "app/widgets/PictureFilter.h"
#include "app/widgets/QtBitmap.h"
#include "app/widgets/SaveJpegDialog.h"
#include "app/widgets/WindowActionList.h"
#include "codecs/PictureFile.h"
#include "editing/AutoFrame.h"
#include "editing/FilterCommands.h"
#include "editing/ToneCommands.h"
#include "gallery/GalleryFile.h"
#include "settings/DesignedActions.h"
#include "settings/HelpPages.h"

namespace kw {
namespace {

// Pairs a designed action name with the member command its triggered signal runs and with the
// enabled state it starts in. A null execute means the action gets its handler elsewhere, as
// ActionExit does below.
struct Command {
    std::string_view name;
    void (MainWindow::*execute)();
    bool enabledAtStart;
};

// The length is passed explicitly, so the view needs no terminating null.
QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A file dialog of the program: Qt's own where the platform offers none.
QString AskFileName(QWidget* owner, QFileDialog::AcceptMode mode, const QString& title,
                    const QString& filter, const QString& folder, const QString& fileName,
                    const QString& suffix) {
    // The dialog lives on the stack for this one question, opened in the given folder with the
    // given filters.
    QFileDialog dialog(owner, title, folder, filter);
    dialog.setAcceptMode(mode);
    // An open dialog accepts only an existing file. A save dialog also accepts a new name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    // With an empty suffix, as the open command passes, nothing is appended to a typed name.
    dialog.setDefaultSuffix(suffix);
    // A name typed without an extension takes the one of the filter chosen.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& f) {
        // Takes the first "*.ext" of the chosen filter's text. For example, "PNG (*.png)" gives
        // "png", so a typed "card" becomes "card.png". A filter with no such pattern keeps the
        // previous suffix.
        const QRegularExpressionMatch first =
            QRegularExpression(QStringLiteral("\\*\\.(\\w+)")).match(f);
        if (first.hasMatch()) {
            dialog.setDefaultSuffix(first.captured(1));
        }
    });
    // An empty name leaves the name field as the dialog sets it. Otherwise the suggested name is
    // preselected.
    if (!fileName.isEmpty()) {
        dialog.selectFile(fileName);
    }
    // Cancel and an empty selection both give an empty string, which every caller here takes as
    // "do nothing".
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    // Only the first selected file is used. Both file modes allow a single file.
    return dialog.selectedFiles().constFirst();
}

// The first of the clipboard's formats that holds a picture file's bytes, or none.
QString EncodedPictureFormat(const QMimeData& data) {
    // The order of this list decides which format wins when the clipboard offers several, so JPEG
    // is taken before PNG.
    for (const char* type :
         {"image/jpeg", "image/png", "image/webp", "image/gif", "image/tiff", "image/bmp"}) {
        if (data.hasFormat(QLatin1String(type))) {
            return QLatin1String(type);
        }
    }
    // An empty string tells the caller that no encoded picture format is on the clipboard.
    return {};
}

}  // namespace

// Finds the action by its designed name. CreateActions must run first, because it creates
// actionList_.
QAction* MainWindow::Action(std::string_view name) const {
    return actionList_->Find(name);
}

ActionList MainWindow::ShortcutActions() const {
    return actionList_->ShortcutActions();
}

// Builds the actions from MainWindowDesign and connects their commands. CreateMenus looks actions
// up by name, so it has to come after this.
void MainWindow::CreateActions() {
    actionList_ = std::make_unique<WindowActionList>(this, MainWindowDesign());
    // The commands of the designed actions; the gallery's and the options' actions get theirs
    // with those windows.
    const Command commands[] = {
        {"ActionOpenPicture", &MainWindow::ChooseAndOpenPicture, true},
        {"ActionSaveCard", &MainWindow::SaveCard, false},
        {"ActionSaveBitmap", &MainWindow::SaveCrop, false},
        {"ActionExit", nullptr, true},
        {"ActionUndo", &MainWindow::Undo, false},
        {"ActionRedo", &MainWindow::Redo, false},
        {"ActionImageReset", &MainWindow::ResetPicture, false},
        {"ActionCopyCard", &MainWindow::CopyCard, false},
        {"ActionCopyBitmap", &MainWindow::CopyCrop, false},
        {"ActionPasteImage", &MainWindow::PastePicture, true},
        {"ActionPictureResize", &MainWindow::ResizePicture, false},
        {"ActionResizeMinus5", &MainWindow::ShrinkPicture, false},
        {"ActionResizePlus5", &MainWindow::GrowPicture, false},
        {"ActionPictureBrCn", &MainWindow::AdjustBrightnessContrast, false},
        {"ActionPictureInvert", &MainWindow::InvertPicture, false},
        {"ActionPictureGrayscale", &MainWindow::GrayscalePicture, false},
        {"ActionAutoFrame", &MainWindow::AutoFramePicture, false},
        {"ActionViewPreview", &MainWindow::TogglePreview, false},
        {"ActionProperties", &MainWindow::EditProperties, true},
        {"ActionSwitchTemplates", &MainWindow::SwitchTemplates, true},
        {"ActionGalleryOpen", &MainWindow::OpenGalleryWindow, true},
        {"ActionGalleryAdd", &MainWindow::AddCardToGallery, false},
        {"ActionGalleryAddPopup", &MainWindow::AddCardToGallery, true},
        {"ActionHelp", &MainWindow::ShowHelpContents, true},
        {"ActionAbout", &MainWindow::ShowAbout, true},
    };
    // Each listed name is looked up and its result used directly, so every name here has to be one
    // of the designed actions.
    for (const Command& command : commands) {
        QAction* action = Action(command.name);
        action->setEnabled(command.enabledAtStart);
        // The exit action has no member command. It gets its own handler after the loop.
        if (command.execute == nullptr) {
            continue;
        }
        // The member pointer is captured by value. The command runs inside RunCommand, so an
        // exception it throws is caught and shown there, and a trigger while suspended_ is
        // ignored.
        connect(action, &QAction::triggered, this, [this, execute = command.execute] {
            // While the gallery window is active its own keys act alone.
            if (!suspended_) {
                RunCommand([&] { (this->*execute)(); });
            }
        });
    }
    // Closing goes through close(), so closeEvent runs just as it does for the window's own close
    // button.
    connect(Action("ActionExit"), &QAction::triggered, this, [this] {
        if (!suspended_) {
            close();
        }
    });
    // The filter actions are wired last, once the action list exists.
    CreateFilterActions();
}

void MainWindow::CreateFilterActions() {
    // Each filter action takes the same suspended_ guard and RunCommand path as the designed
    // commands above.
    for (const FilterEntry& entry : kw::FilterMenu()) {
        QAction* action = Action(entry.action);
        connect(action, &QAction::triggered, this, [this, &entry] {
            if (!suspended_) {
                RunCommand([&] { RunFilterCommand(entry); });
            }
        });
    }
}

void MainWindow::CreateMenus() {
    // A null name inserts a separator. Each other name is looked up as a designed action. The same
    // QAction can sit in several menus, so its enabled state shows in all of them.
    auto add = [this](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            if (name == nullptr) {
                menu->addSeparator();
            } else {
                menu->addAction(Action(name));
            }
        }
    };
    add(KeyTextMenu::AddTo(*menuBar(), QStringLiteral("Файл")),
        {"ActionOpenPicture", nullptr, "ActionSaveCard", "ActionSaveBitmap", nullptr,
         "ActionExit"});
    add(KeyTextMenu::AddTo(*menuBar(), QStringLiteral("Правка")),
        {"ActionUndo", "ActionRedo", nullptr, "ActionImageReset", nullptr, "ActionCopyCard",
         "ActionCopyBitmap", nullptr, "ActionPasteImage"});
    // The Image menu is kept in a variable because the Filters submenu is attached to it.
    QMenu* image = KeyTextMenu::AddTo(*menuBar(), QStringLiteral("Изображение"));
    add(image,
        {"ActionPictureResize", "ActionResizePlus5", "ActionResizeMinus5", "ActionAutoFrame",
         nullptr, "ActionPictureBrCn", "ActionPictureInvert", "ActionPictureGrayscale", nullptr});
    // The Filters menu is a child of the Image menu and carries an object name, so it can be found
    // by that name.
    menuFilters_ = new KeyTextMenu(QStringLiteral("Фильтры"), image);
    image->addMenu(menuFilters_);
    menuFilters_->setObjectName(QStringLiteral("MenuFilters"));
    add(menuFilters_,
        {"ActionFilterBlur", "ActionFilterBlurMore", "ActionFilterGaussianBlur", nullptr,
         "ActionFilterSharpen", "ActionFilterSharpenMore", "ActionFilterUnsharpMask", nullptr,
         "ActionFilterSmooth", "ActionFilterSmoothCircle", "ActionFilterSmoothCone",
         "ActionFilterSmoothPyramidal", nullptr, "ActionFilterAverage", "ActionFilterAverageMore",
         "ActionFilterEdge", "ActionFilterHighPass", "ActionFilterLowPass", "ActionFilterMosaic"});
    // The submenu starts disabled, so no filter can run before something enables it.
    menuFilters_->setEnabled(false);
    add(KeyTextMenu::AddTo(*menuBar(), QStringLiteral("Вид")), {"ActionViewPreview"});
    add(KeyTextMenu::AddTo(*menuBar(), QStringLiteral("Настройка")), {"ActionProperties"});
    add(KeyTextMenu::AddTo(*menuBar(), QStringLiteral("Галерея")),
        {"ActionGalleryOpen", nullptr, "ActionGalleryAdd"});
    add(KeyTextMenu::AddTo(*menuBar(), QStringLiteral("Справка")), {"ActionHelp", "ActionAbout"});

    // This is the card's context menu. It uses ActionGalleryAddPopup, which starts enabled,
    // instead of ActionGalleryAdd. Both run AddCardToGallery, which checks CardFits itself.
    popupMenu_ = new KeyTextMenu(this);
    popupMenu_->setObjectName(QStringLiteral("PopupMenu"));
    add(popupMenu_, {"ActionSaveCard", "ActionSaveBitmap", nullptr, "ActionCopyCard",
                     "ActionCopyBitmap", nullptr, "ActionGalleryAddPopup"});
}

// The dialog starts in picturePath_, read from the settings. An error from OpenPicture reaches
// RunCommand.
void MainWindow::ChooseAndOpenPicture() {
    const QString fileName =
        AskFileName(this, QFileDialog::AcceptOpen, QStringLiteral("Открыть изображение"),
                    OpenPictureFilter(), picturePath_, {}, {});
    if (!fileName.isEmpty()) {
        OpenPicture(fileName);
    }
}

// Both save commands share the gallery window's save folder. Each successful file choice resets it
// to that file's folder.
QString MainWindow::SaveFolder() const {
    return gallery_->SaveFolder();
}

// The JPEG dialog receives the composed card before it runs. Cancelling it stops before any file
// name is asked for.
void MainWindow::SaveCard() {
    const CardComposer& composer = card_->Composer();
    saveJpg_->SetCard(composer.ComposedCard());
    if (saveJpg_->exec() != QDialog::Accepted) {
        return;
    }
    const QString fileName =
        AskFileName(this, QFileDialog::AcceptSave, QStringLiteral("Сохранить карточку"),
                    QStringLiteral("JPEG (*.jpg)"), SaveFolder(),
                    QString::fromStdString(composer.FileName()), QStringLiteral("jpg"));
    if (fileName.isEmpty()) {
        return;
    }
    // The folder is stored before the write, so it is kept even if the write throws.
    gallery_->SetSaveFolder(QFileInfo(fileName).absolutePath());
    saveJpg_->SaveJpegFile(fileName.toStdString());
}

// Writes the bare crop, not the composed card. Choosing the PNG filter switches the default suffix
// through the filterSelected handler.
void MainWindow::SaveCrop() {
    const CardComposer& composer = card_->Composer();
    const QString fileName =
        AskFileName(this, QFileDialog::AcceptSave, QStringLiteral("Сохранить рисунок"),
                    QStringLiteral("Точечные рисунки (*.bmp);;PNG (*.png)"), SaveFolder(),
                    QString::fromStdString(composer.FileName()), QStringLiteral("bmp"));
    if (fileName.isEmpty()) {
        return;
    }
    gallery_->SetSaveFolder(QFileInfo(fileName).absolutePath());
    WritePictureFile(fileName.toStdString(), composer.BitmapSource());
}

// After the history step, the enabled state of Undo and Redo and the window title are refreshed.
void MainWindow::Undo() {
    engine_.Undo();
    UpdateUndoRedo();
    UpdateTitle();
}

void MainWindow::Redo() {
    engine_.Redo();
    UpdateUndoRedo();
    UpdateTitle();
}

// Runs only after the user answers Yes. Notify(Edited) makes the picture's listeners redraw the
// restored picture.
void MainWindow::ResetPicture() {
    if (QMessageBox::question(this, QStringLiteral("Сброс"),
                              QStringLiteral("Вернуть исходное изображение?")) !=
        QMessageBox::Yes) {
        return;
    }
    engine_.Reset();
    engine_.Notify(PictureChange::Edited);
    UpdateTitle();
}

// Copies the composed card. CopyCrop below copies the bare crop.
void MainWindow::CopyCard() {
    QApplication::clipboard()->setImage(ToQImage(card_->Composer().ComposedCard()));
}

void MainWindow::CopyCrop() {
    QApplication::clipboard()->setImage(ToQImage(card_->Composer().BitmapSource()));
}

// Unlike the other commands, a failure here is swallowed. Any std::exception, including one from
// the engine's paste, ends silently.
void MainWindow::PastePicture() {
    // A clipboard without a usable picture changes nothing and says nothing.
    try {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        if (data == nullptr) {
            return;
        }
        // Encoded bytes that Qt cannot decode itself (WebP without its plugin) are the core's.
        const QString encoded = EncodedPictureFormat(*data);
        // A picture Qt has already decoded is preferred. Only when there is none are the raw bytes
        // of the first listed format handed to the engine.
        if (data->hasImage()) {
            engine_.PastePicture(FromQImage(qvariant_cast<QImage>(data->imageData())));
        } else if (!encoded.isEmpty()) {
            const QByteArray bytes = data->data(encoded);
            // The span points into bytes, which stays alive for the whole call.
            engine_.PastePicture(
                std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                         static_cast<size_t>(bytes.size())));
        } else {
            return;
        }
        // A pasted picture has no file name, so the title takes the same "..." placeholder the
        // window starts with.
        EnablePictureActions();
        pictureName_ = QStringLiteral("...");
        UpdateTitle();
    } catch (const std::exception&) {
    }
}

// The dialog is prefilled with the current size and with the method and link flag last used.
void MainWindow::ResizePicture() {
    ResizeDialog dialog(this, {engine_.Current().Width(), engine_.Current().Height(), resizeMethod_,
                               resizeLinked_});
    const bool ok = dialog.exec() == QDialog::Accepted;
    // Method and link are read before the result is checked, so they are kept even when the dialog
    // is cancelled.
    const ResizeRequest request = dialog.Request();
    resizeMethod_ = request.Method;
    resizeLinked_ = request.Linked;
    if (!ok) {
        return;
    }
    // A size such as 0 x 50 throws. RunCommand shows the message and the picture stays unchanged.
    if (request.Width < 1 || request.Height < 1) {
        throw Error("Размер рисунка должен быть не меньше 1 x 1 точки.");
    }
    // The busy task's control is passed to the resize while the step runs.
    BusyTask busy(this, QStringLiteral("Изменение размера..."));
    engine_.ResizeTo(request.Width, request.Height, false, resizeMethod_, busy.Control());
    UpdateTitle();
}

// The task control is set on quick_ only for this call. It is cleared on both the normal and the
// failing path, so quick_ never keeps the control of a destroyed BusyTask.
void MainWindow::QuickScale(bool grow) {
    BusyTask busy(this, QStringLiteral("Масштабирование..."));
    quick_.SetTaskControl(busy.Control());
    try {
        quick_.QuickScale(grow);
    } catch (...) {
        // The title is updated before the exception is rethrown, so RunCommand still reports it.
        quick_.SetTaskControl(nullptr);
        UpdateTitle();
        throw;
    }
    quick_.SetTaskControl(nullptr);
    UpdateTitle();
}

void MainWindow::ShrinkPicture() {
    QuickScale(false);
}

void MainWindow::GrowPicture() {
    QuickScale(true);
}

void MainWindow::AdjustBrightnessContrast() {
    // Whatever happens, the picture area shows the working picture again afterwards.
    struct ShowCurrentAgain {
        PictureHistory& engine;
        // The destructor runs on return and on an exception alike, so a cancelled dialog or a
        // failure still puts back the working picture.
        ~ShowCurrentAgain() { engine.Notify(PictureChange::Edited); }
    } showCurrentAgain{engine_};
    // The preview draws into the picture area's own bitmap: no extra copy of a large picture.
    BrightContrastDialog dialog(this, engine_.Current(), picture_, brCrPreview_,
                                [this](const Bitmap24& picture) { ShowInView(picture); });
    const bool ok = dialog.exec() == QDialog::Accepted;
    // The preview choice is kept even when the dialog is cancelled.
    brCrPreview_ = dialog.Chosen().Preview;
    if (ok) {
        // An accepted result becomes one history step. The guard's notification then redraws it.
        engine_.PushPicture(dialog.Adjusted());
    }
}

void MainWindow::InvertPicture() {
    BusyTask busy(this, QStringLiteral("Инвертирование..."));
    // The command applies to the engine's current picture as one step, with the busy task's
    // control.
    InvertCommand(engine_, busy.Control());
}

void MainWindow::GrayscalePicture() {
    BusyTask busy(this, QStringLiteral("Оттенки серого..."));
    GrayscaleCommand(engine_, busy.Control());
}

// One history step resizes the picture with the resize command's method so that its most
// interesting region fills the card; the card goes over it once the picture is shown.
void MainWindow::AutoFramePicture() {
    // FindAutoFrame gives both the target size and the card's corner on the resized picture.
    BusyTask busy(this, QStringLiteral("Авто-кадр..."));
    const AutoFrame frame = FindAutoFrame(engine_.Current(), busy.Control());
    // Uses the method last chosen in the resize dialog.
    engine_.ResizeTo(frame.Width, frame.Height, false, resizeMethod_, busy.Control());
    // The corner is only stored here. The card is placed when the resized picture is laid out.
    autoFrameCorner_ = QPoint(frame.X, frame.Y);
    UpdateTitle();
}

// Only parameterised filters ask for a value first. Cancelling that dialog returns before anything
// runs.
void MainWindow::RunFilterCommand(const FilterEntry& entry) {
    const QString caption = Utf8(entry.caption);
    FilterValue value;
    if (entry.parameter != FilterParameter::None) {
        FilterValueDialog dialog(this, entry.parameter, caption);
        if (dialog.exec() != QDialog::Accepted) {
            return;
        }
        // Any parameter other than None and Radius fills the sampling box.
        if (entry.parameter == FilterParameter::Radius) {
            value.radius = dialog.Radius();
        } else {
            value.box = dialog.SamplingBox();
        }
    }
    BusyTask busy(this, QStringLiteral("Фильтр: ") + caption);
    // entry.make builds the filter from the chosen value. RunFilter applies it to the engine under
    // the busy task's control.
    RunFilter(engine_, *entry.make(value), busy.Control());
}

void MainWindow::TogglePreview() {
    if (preview_->isVisible()) {
        preview_->hide();
    } else {
        // The picture is set before the window is shown, so it never appears with an old card.
        preview_->SetPicture(card_->Composer().ComposedCard());
        preview_->show();
        // Gives the focus back to the main window after the preview window appears.
        activateWindow();
    }
    // Follows the real visibility, which the settings store at exit.
    previewWanted_ = preview_->isVisible();
}

void MainWindow::SwitchTemplates() {
    // Flips between the two templates: 0 gives 1, and any other index gives 0.
    card_->ChangeAttributes(
        [](CardComposer& c) { c.SetTemplateIndex(c.TemplateIndex() == 0 ? 1 : 0); });
}

void MainWindow::ShowHelpContents() {
    ShowHelp(this, kHelpTopicMain);
}

void MainWindow::ShowAbout() {
    AboutDialog about(this);
    about.exec();
}

void MainWindow::OpenGalleryWindow() {
    // galleryModal_, set in the properties dialog, decides how the gallery window is shown.
    gallery_->ShowFromMainWindow(galleryModal_);
}

// The bare crop and the card's attributes go to the first free place; a full gallery takes
// nothing and says so.
void MainWindow::AddCardToGallery() {
    // A card that does not fit adds nothing and shows nothing.
    if (!CardFits()) {
        return;
    }
    const CardComposer& composer = card_->Composer();
    // A negative index means the gallery has no free place.
    if (gallery_->AddCard(composer.BitmapSource(), composer.Attributes()) < 0) {
        gallery_->TellFull(this);
    }
}

const GameCatalogue& MainWindow::Catalogue() const {
    return gamesList_->Catalogue();
}

void MainWindow::PickGameId() {
    // When no id is picked, the game number in the properties window stays as it was.
    if (const std::optional<std::string> id = gamesList_->PickId()) {
        properties_->SetGameNumber(QString::fromStdString(*id));
    }
}

void MainWindow::OnCatalogueLoaded() {
    // The gallery hints are refreshed with -1 now that the catalogue's titles are available.
    gallery_->UpdateHint(-1);
    if (startFile_.isEmpty()) {
        return;
    }
    // startFile_ is cleared before opening, so a later call does not open the gallery again.
    const QString fileName = std::exchange(startFile_, QString());
    // Opening the gallery and showing its window run together under RunCommand, so a failure in
    // opening leaves the window unshown.
    RunCommand([&] {
        gallery_->OpenNamedFile(fileName);
        OpenGalleryWindow();
    });
}

// Galleries dropped on the window open in the gallery window; of pictures, the first opens.
void MainWindow::TakeDroppedFiles(const QStringList& files) {
    // The first file with a gallery tag opens, and every other dropped file is ignored.
    for (const QString& file : files) {
        if (HasGalleryTag(file.toStdString())) {
            gallery_->OpenDroppedGallery(file);
            return;
        }
    }
    // When no gallery was dropped, only the first file opens as a picture. The list must not be
    // empty.
    RunCommand([&] { OpenPicture(files.constFirst()); });
}

}  // namespace kw
