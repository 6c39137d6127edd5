#include "app/Unit1.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QMessageBox>

#include "app/QtBitmap.h"
#include "card/KwError.h"
#include "card/PictureFile.h"
#include "card/PXCardCompilerControl.h"
#include "jpeg/UnitSaveJpg.h"

namespace kw {

TFormMain::TFormMain(QWidget* parent) : QMainWindow(parent) {
    resize(662, 525);
    setMinimumSize(320, 240);

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    scrollBox_ = new QScrollArea(central);
    imageBackground_ = new QLabel;
    imageBackground_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imageBackground_->resize(320, 240);
    scrollBox_->setWidget(imageBackground_);
    layout->addWidget(scrollBox_, 1);
    preview_ = new QLabel(central);
    preview_->setObjectName(QStringLiteral("ImagePreview"));
    preview_->setFixedSize(TPXCardCompiler::kCardWidth, TPXCardCompiler::kCardHeight);
    layout->addWidget(preview_, 0, Qt::AlignTop);
    setCentralWidget(central);

    saveJpg_ = new TFormSaveJpg(this);
    card_ = new TPXCardCompilerControl(imageBackground_);
    card_->hide();
    connect(card_, &TPXCardCompilerControl::CardComposed, this, &TFormMain::WMCardComposed);
    card_->Compiler().SetShowCompiled(true);

    QMenu* file = menuBar()->addMenu(QStringLiteral("Файл"));
    QAction* open = file->addAction(QStringLiteral("Открыть изображение"));
    open->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    connect(open, &QAction::triggered, this, &TFormMain::ActionOpenPictureExecute);
    actionSaveCard_ = file->addAction(QStringLiteral("Сохранить карточку"));
    actionSaveCard_->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    actionSaveCard_->setEnabled(false);
    connect(actionSaveCard_, &QAction::triggered, this, &TFormMain::ActionSaveCardExecute);
    file->addSeparator();
    QAction* exit = file->addAction(QStringLiteral("Выход"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    QMenu* settings = menuBar()->addMenu(QStringLiteral("Настройка"));
    QAction* templates = settings->addAction(QStringLiteral("Переключить шаблоны"));
    templates->setShortcut(QKeySequence(QStringLiteral("F11")));
    connect(templates, &QAction::triggered, this, &TFormMain::ActionSwitchTemplatesExecute);

    UpdateTitle();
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
    picture_ = ReadPictureFile(fileName.toStdString());
    pictureName_ = QFileInfo(fileName).fileName();
    imageBackground_->setPixmap(QPixmap::fromImage(ViewOf(picture_)));
    imageBackground_->resize(picture_.Width(), picture_.Height());

    TPXCardCompiler& compiler = card_->Compiler();
    imageSource_ = {&picture_, 0, 0};
    compiler.SetPictureBounds({0, 0, picture_.Width(), picture_.Height()});
    compiler.SetImageSource(&imageSource_);
    const bool fits = picture_.Width() >= TPXCardCompiler::kCardWidth &&
                      picture_.Height() >= TPXCardCompiler::kCardHeight;
    card_->setVisible(fits);
    actionSaveCard_->setEnabled(fits);
    compiler.MoveCardTo(compiler.ClampX(0), compiler.ClampY(0));
    UpdateTitle();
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
    compiler.SetTemplateIndex(compiler.TemplateIndex() == 0 ? 1 : 0);
}

void TFormMain::WMCardComposed() {
    preview_->setPixmap(QPixmap::fromImage(ToQImage(card_->Compiler().BitmapCompiledAllways())));
}

void TFormMain::UpdateTitle() {
    QString title = QStringLiteral("VX Pixmint Kardwerk");
    if (!picture_.Empty()) {
        title += QStringLiteral(" [%1] - [%2x%3]")
                     .arg(pictureName_)
                     .arg(picture_.Width())
                     .arg(picture_.Height());
    }
    setWindowTitle(title);
}

}  // namespace kw
