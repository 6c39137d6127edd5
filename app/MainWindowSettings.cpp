// The main window's part of the settings file: read when the window is first shown, written
// at the close request and when the window is destroyed.
#include <algorithm>

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>

#include "app/CardPropertiesWindow.h"
#include "app/CardWidget.h"
#include "app/MainWindow.h"
#include "app/PreviewWindow.h"
#include "app/WindowAction.h"
#include "base/Cp1251.h"
#include "settings/DesignedActions.h"
#include "settings/IniFile.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsPath.h"

namespace kw {
namespace {

using namespace settings;

QString Text(const IniDocument& ini, const StringKey& key) {
    return QString::fromStdString(Read(ini, key));
}

std::string Utf8(const QString& text) {
    return text.toStdString();
}

std::string FromCp1251(const std::string& text) {
    return cp1251::ToUtf8(text);
}

CardKind CardTypeOf(int value) {
    switch (value) {
        case 1:
            return CardKind::Rare;
        case 2:
            return CardKind::Unique;
        default:
            return CardKind::Common;
    }
}

}  // namespace

void MainWindow::LoadSettings() {
    IniFile file(SettingsPath());
    if (!file.CreateIfMissing()) {
        ReportSettingsFailure();
        return;
    }
    const IniDocument ini = file.Load();

    if (Read(ini, Window::Maximized)) {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        setWindowState(windowState() & ~Qt::WindowMaximized);
        resize(Read(ini, Window::Width), Read(ini, Window::Height));
        const QRect screenArea = screen()->geometry();
        move(Read(ini, Window::Left, screenArea.x() + CenteredEdge(screenArea.width(), width())),
             Read(ini, Window::Top, screenArea.y() + CenteredEdge(screenArea.height(), height())));
    }
    LoadProperties(ini);

    preview_->move(Read(ini, Preview::Left, preview_->x()), Read(ini, Preview::Top, preview_->y()));
    previewWanted_ = Read(ini, Preview::PreviewVisible);
    brCrPreview_ = Read(ini, Preview::BrCr);
    filtersFlag_ = Read(ini, Preview::Filters);

    QuickScaleSettings& scale = quick_.Settings();
    scale.PerCent = Read(ini, Scale::PerCent);
    scale.Multiplier = Read(ini, Scale::Multiplier);
    // The file holds the method's number; Limit replaces one that is no quick-scaling method.
    scale.Filter = static_cast<kw::ResizeMethod>(Read(ini, Scale::Filter));
    scale.Limit();

    galleryModal_ = Read(ini, Gallery::Modal);
    snapWindow_ = Read(ini, Snap::Window);
    snapZone_ = Read(ini, Snap::Zone);

    const DesignedWindow& design = MainWindowDesign();
    defaultShortcuts_.CaptureActions(actionPointers_, design.caption);
    currentShortcuts_.CaptureActions(actionPointers_, design.caption);
    currentShortcuts_.LoadFromIni(SettingsPath());
    currentShortcuts_.ApplyTo(actionPointers_);
}

// The card attributes go in through the card properties window's fields, whose handlers pass
// them on to the card; the card is composed once at the end.
void MainWindow::LoadProperties(const IniDocument& ini) {
    CardComposer& compiler = card_->Compiler();
    CardPropertiesWindow& p = *properties_;
    compiler.BeginUpdate();
    compiler.SetTemplateIndex(Read(ini, Properties::TemplateIndex));
    p.move(Read(ini, Properties::FormLeft), Read(ini, Properties::FormTop));
    p.EditGameName1->setText(Text(ini, Properties::GameName1));
    p.EditGameName2->setText(Text(ini, Properties::GameName2));
    p.EditSetName->setText(Text(ini, Properties::SetName));
    p.SpinEditCardNumber->setValue(Read(ini, Properties::CardNumber));
    p.CBCompiled->setChecked(Read(ini, Properties::ShowCompiled));
    p.CBLightSetName->setChecked(Read(ini, Properties::SetNameLight));
    p.CBLightCardNumber->setChecked(Read(ini, Properties::CardNumberLight));
    p.CBLightFrame->setChecked(Read(ini, Properties::FrameLight));
    p.CBLightHeader->setChecked(Read(ini, Properties::HeaderLight));
    p.CBCenterName->setChecked(Read(ini, Properties::GameNameCentered));
    p.EditGameNumber->setText(Text(ini, Properties::GameNumber));
    compiler.SetCardType(CardTypeOf(Read(ini, Properties::CardType)));
    switch (compiler.CardType()) {
        case CardKind::Common:
            p.RBCommon->setChecked(true);
            break;
        case CardKind::Rare:
            p.RBRare->setChecked(true);
            break;
        case CardKind::Unique:
            p.RBUnique->setChecked(true);
            break;
    }
    p.SetShrinked(Read(ini, Properties::Shrinked));
    compiler.EndUpdate();
    compiler.Recompose();
    picturePath_ = Text(ini, Properties::PathPictures);
    pathGallery_ = Text(ini, Properties::PathGallery);
    pathSave_ = Text(ini, Properties::PathSave);
}

void MainWindow::ReportSettingsFailure() {
    settingsFailed_ = true;
    QString text = QString::fromUtf8(kSettingsCreateFailed.data(),
                                     static_cast<qsizetype>(kSettingsCreateFailed.size()));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Ошибка"), text, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("SettingsFailedBox"));
    box.exec();
    // The program ends as if the window were closed: its last window goes.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void MainWindow::SaveSettingsAtClose() {
    previewVisibleAtClose_ = preview_->isVisible();
    closeRequested_ = true;
    IniFile file(SettingsPath());
    if (settingsFailed_ || !file.Exists()) {
        return;
    }
    file.Update([this](IniDocument& ini) {
        Write(ini, Properties::PathGallery, Utf8(pathGallery_));
        Write(ini, Properties::PathSave, Utf8(pathSave_));
    });
}

void MainWindow::SaveSettingsAtExit() {
    IniFile file(SettingsPath());
    if (settingsFailed_ || !shownOnce_ || !file.Exists()) {
        return;
    }
    const CardComposer& c = card_->Compiler();
    const bool previewVisible = closeRequested_ ? previewVisibleAtClose_ : preview_->isVisible();
    file.Update([&](IniDocument& ini) {
        Write(ini, Window::Maximized, isMaximized());
        Write(ini, Window::Left, x());
        Write(ini, Window::Top, y());
        Write(ini, Window::Width, width());
        Write(ini, Window::Height, height());

        Write(ini, Properties::FormLeft, properties_->x());
        Write(ini, Properties::FormTop, properties_->y());
        Write(ini, Properties::GameName1, FromCp1251(c.GameName()));
        Write(ini, Properties::GameName2, FromCp1251(c.GameName2()));
        Write(ini, Properties::SetName, FromCp1251(c.SetName()));
        Write(ini, Properties::CardNumber, c.CardNumber());
        Write(ini, Properties::ShowCompiled, c.ShowCompiled());
        Write(ini, Properties::SetNameLight, c.SetLight());
        Write(ini, Properties::CardNumberLight, c.CardNumberLight());
        Write(ini, Properties::FrameLight, c.FrameLight());
        Write(ini, Properties::HeaderLight, c.CaptionLight());
        Write(ini, Properties::GameNameCentered, c.CenterGameName());
        Write(ini, Properties::CardType, static_cast<int>(c.CardType()));
        Write(ini, Properties::GameNumber, FromCp1251(c.GameNumber()));
        Write(ini, Properties::Shrinked, properties_->Shrinked());
        Write(ini, Properties::TemplateIndex, c.TemplateIndex());
        Write(ini, Properties::PathPictures, Utf8(picturePath_));

        Write(ini, Preview::BrCr, brCrPreview_);
        Write(ini, Preview::PreviewVisible, previewVisible);
        Write(ini, Preview::Filters, filtersFlag_);

        const QuickScaleSettings& scale = quick_.Settings();
        Write(ini, Scale::PerCent, scale.PerCent);
        Write(ini, Scale::Multiplier, scale.Multiplier);
        Write(ini, Scale::Filter, NumberOf(scale.Filter));

        Write(ini, Snap::Window, snapWindow_);
        Write(ini, Snap::Zone, snapZone_);
        Write(ini, Gallery::Modal, galleryModal_);
    });
}

}  // namespace kw
