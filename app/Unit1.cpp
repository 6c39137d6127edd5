/*
 * The main window loads a picture into a label inside a scroll area and lays the card compiler
 * control over that label. It wires up two tool windows: the card properties, which feed the
 * compiler, and the preview, which shows its result. Opening a picture points the compiler at it
 * and enables the card actions only if the picture is at least card size. Each finished
 * composition refreshes a visible preview, and Ctrl-clicks on the card or the preview cycle a card
 * setting through the properties form.
 */
#include "app/Unit1.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>

#include "app/QtBitmap.h"
#include "app/UnitCardProperties.h"
#include "app/UnitPreview.h"
#include "card/CardClickRegion.h"
#include "card/KwError.h"
#include "card/PictureFile.h"
#include "card/PXCardCompilerControl.h"
#include "jpeg/UnitSaveJpg.h"
#include "settings/UnitAbout.h"

namespace kw {

TFormMain::TFormMain(QWidget* parent) : QMainWindow(parent) {
    setWindowIcon(QIcon(ProgramPicture()));
    resize(662, 525);
    setMinimumSize(320, 240);

    scrollBox_ = new QScrollArea(this);
    imageBackground_ = new QLabel;
    imageBackground_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imageBackground_->resize(320, 240);
    scrollBox_->setWidget(imageBackground_);
    setCentralWidget(scrollBox_);

    saveJpg_ = new TFormSaveJpg(this);
    // A child of the picture label, so the card sits over the picture and scrolls with it; it
    // stays hidden until a large enough picture is opened.
    card_ = new TPXCardCompilerControl(imageBackground_);
    card_->hide();
    connect(card_, &TPXCardCompilerControl::CardComposed, this, &TFormMain::WMCardComposed);
    connect(card_, &TPXCardCompilerControl::CtrlClicked, this, &TFormMain::CycleCardAttribute);

    properties_ = new TFormCardProperties(this);
    properties_->SetCompiler(&card_->Compiler());
    // Comes after SetCompiler, so the compiler starts with the values the form shows.
    properties_->PushAllToCompiler();
    preview_ = new TFormPreview(this);
    connect(preview_, &TFormPreview::CardClick, this, &TFormMain::CycleCardAttribute);
    for (TFormToolBox* tool :
         {static_cast<TFormToolBox*>(properties_), static_cast<TFormToolBox*>(preview_)}) {
        // A tool window's request closes the main window, whose closeEvent then closes both tool
        // windows.
        connect(tool, &TFormToolBox::CloseProgramRequested, this, &QWidget::close);
    }

    // Must run before any picture opens, since UpdateCardActions enables actions created here.
    CreateMenus();
    UpdateTitle();
}

void TFormMain::CreateMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("Файл"));
    QAction* open = file->addAction(QStringLiteral("Открыть изображение"));
    open->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    connect(open, &QAction::triggered, this, &TFormMain::ActionOpenPictureExecute);
    file->addSeparator();
    actionSaveCard_ = file->addAction(QStringLiteral("Сохранить карточку"));
    actionSaveCard_->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    actionSaveCard_->setEnabled(false);
    connect(actionSaveCard_, &QAction::triggered, this, &TFormMain::ActionSaveCardExecute);
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("Выход"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* view = menuBar()->addMenu(QStringLiteral("Вид"));
    actionViewPreview_ = view->addAction(QStringLiteral("Превью"));
    actionViewPreview_->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    actionViewPreview_->setEnabled(false);
    connect(actionViewPreview_, &QAction::triggered, this, &TFormMain::ActionViewPreviewExecute);

    QMenu* settings = menuBar()->addMenu(QStringLiteral("Настройка"));
    QAction* templates = settings->addAction(QStringLiteral("Переключить шаблоны"));
    templates->setShortcut(QKeySequence(QStringLiteral("F11")));
    connect(templates, &QAction::triggered, this, &TFormMain::ActionSwitchTemplatesExecute);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Справка"));
    QAction* about = help->addAction(QStringLiteral("О программе..."));
    connect(about, &QAction::triggered, this, &TFormMain::ActionAboutExecute);
}

void TFormMain::ActionAboutExecute() {
    TFormAbout about(this);
    about.exec();
}

template <typename F>
void TFormMain::RunCommand(F&& command) {
    try {
        command();
    } catch (const std::exception& e) {
        QMessageBox::critical(this, QStringLiteral("Ошибка"), QString::fromUtf8(e.what()));
    }
}

void TFormMain::OpenPicture(const QString& fileName) {
    // Read into a local first, so a read that throws leaves the current picture, title and card
    // untouched.
    Bitmap24 picture = ReadPictureFile(fileName.toStdString());
    picture_ = std::move(picture);
    pictureName_ = QFileInfo(fileName).fileName();
    imageBackground_->setPixmap(QPixmap::fromImage(ViewOf(picture_)));
    imageBackground_->resize(picture_.Width(), picture_.Height());

    TPXCardCompiler& compiler = card_->Compiler();
    // Points at the member picture_, whose address stays the same across later opens.
    imageSource_ = {&picture_, 0, 0};
    // Bounds are set before ClampX and ClampY, so the card's start is clamped to the new picture.
    compiler.SetPictureBounds({0, 0, picture_.Width(), picture_.Height()});
    compiler.SetImageSource(&imageSource_);
    UpdateCardActions();
    compiler.MoveCardTo(compiler.ClampX(0), compiler.ClampY(0));
    compiler.Recompose();
    UpdateTitle();
}

void TFormMain::UpdateCardActions() {
    const bool fits = picture_.Width() >= TPXCardCompiler::kCardWidth &&
                      picture_.Height() >= TPXCardCompiler::kCardHeight;
    if (!fits) {
        card_->hide();
        preview_->hide();
    } else if (card_->isHidden()) {
        card_->show();
        if (previewWanted_) {
            // The preview reappears 8 pixels right of the main window only if it was open before;
            // when the card is already visible, nothing is moved.
            preview_->move(geometry().right() + 8, geometry().top());
            preview_->show();
        }
        activateWindow();
    }
    actionSaveCard_->setEnabled(fits);
    actionViewPreview_->setEnabled(fits);
}

void TFormMain::ActionOpenPictureExecute() {
    const QString fileName = QFileDialog::getOpenFileName(
        this, QStringLiteral("Открыть изображение"), QString(),
        QStringLiteral("Все рисунки (*.jpg *.jpeg *.bmp);;BMP (*.bmp);;JPEG (*.jpg *.jpeg)"));
    if (!fileName.isEmpty()) {
        RunCommand([&] { OpenPicture(fileName); });
    }
}

void TFormMain::ActionSaveCardExecute() {
    const TPXCardCompiler& compiler = card_->Compiler();
    // The card is handed to the JPEG dialog before it opens; cancelling that dialog ends the save
    // without asking for a file name.
    saveJpg_->SetCard(compiler.BitmapCompiledAllways());
    if (saveJpg_->exec() != QDialog::Accepted) {
        return;
    }
    const QString fileName = QFileDialog::getSaveFileName(
        this, QStringLiteral("Сохранить карточку"),
        QString::fromStdString(compiler.FileName()) + QStringLiteral(".jpg"),
        QStringLiteral("JPEG (*.jpg)"));
    if (!fileName.isEmpty()) {
        RunCommand([&] { saveJpg_->SaveJpegFile(fileName.toStdString()); });
    }
}

void TFormMain::ActionSwitchTemplatesExecute() {
    TPXCardCompiler& compiler = card_->Compiler();
    // Flips between templates 0 and 1; any other index goes to 0.
    compiler.SetTemplateIndex(compiler.TemplateIndex() == 0 ? 1 : 0);
}

void TFormMain::ActionViewPreviewExecute() {
    if (preview_->isVisible()) {
        preview_->hide();
    } else {
        // Refreshed before showing, since WMCardComposed updates only a visible preview.
        preview_->SetPicture(card_->Compiler().BitmapCompiledAllways());
        preview_->show();
        activateWindow();
    }
    // Remembered so UpdateCardActions can reopen the preview when a card-sized picture follows.
    previewWanted_ = preview_->isVisible();
}

void TFormMain::WMCardComposed() {
    if (preview_->isVisible()) {
        preview_->SetPicture(card_->Compiler().BitmapCompiledAllways());
    }
}

void TFormMain::CycleCardAttribute(int x, int y) {
    TFormCardProperties& p = *properties_;
    // The card type cycles Common, Rare, Unique, then Common again, and goes to Common when none
    // is checked. Each other region toggles one light option.
    switch (CardClickRegion(x, y)) {
        case TCardClickRegion::CardType:
            (p.RBCommon->isChecked() ? p.RBRare
             : p.RBRare->isChecked() ? p.RBUnique
                                     : p.RBCommon)
                ->setChecked(true);
            break;
        case TCardClickRegion::Caption:
            p.CBLightHeader->toggle();
            break;
        case TCardClickRegion::SetName:
            p.CBLightSetName->toggle();
            break;
        case TCardClickRegion::CardNumber:
            p.CBLightCardNumber->toggle();
            break;
        case TCardClickRegion::Frame:
            p.CBLightFrame->toggle();
            break;
    }
}

void TFormMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show places and raises the properties window; later shows leave it where it
    // is.
    if (!shownOnce_) {
        shownOnce_ = true;
        properties_->move(10, 100);
        properties_->show();
        properties_->raise();
        activateWindow();
    }
}

void TFormMain::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) {
        // Only an accepted close reaches the tool windows, and each is allowed to close before it
        // is closed.
        properties_->AllowClose();
        preview_->AllowClose();
        properties_->close();
        preview_->close();
    }
}

void TFormMain::UpdateTitle() {
    QString title = QStringLiteral("VX Pixmint Kardwerk");
    // For example, photo.jpg at 800 by 600 pixels adds " [photo.jpg] - [800x600]".
    if (!picture_.Empty()) {
        title += QStringLiteral(" [%1] - [%2x%3]")
                     .arg(pictureName_)
                     .arg(picture_.Width())
                     .arg(picture_.Height());
    }
    setWindowTitle(title);
}

}  // namespace kw
