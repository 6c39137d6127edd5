// The main window's part of the settings file: read when the window is first shown, written
// at the close request and when the window is destroyed.
#include <algorithm>
#include <cstdio>
#include <string>

#include <QMessageBox>
#include <QScreen>

#include "app/CardPropertiesWindow.h"
#include "app/CardWidget.h"
#include "app/gallery/GalleryWindow.h"
#include "app/gameslist/GamesListWindow.h"
#include "app/MainWindow.h"
#include "app/PreviewWindow.h"
#include "app/widgets/WindowAction.h"
#include "app/widgets/WindowPlacement.h"
#include "base/Cp1251.h"
#include "settings/IniFile.h"
#include "settings/SettingsCheck.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsPath.h"

namespace kw {
namespace {

using namespace settings;

// Assumes the stored string is UTF-8, as fromStdString does.
QString Text(const IniDocument& ini, const StringKey& key) {
    return QString::fromStdString(Read(ini, key));
}

std::string Utf8(const QString& text) {
    return text.toStdString();
}

// Converts the composer's CP1251 text to UTF-8 for writing to the file.
std::string FromCp1251(const std::string& text) {
    return cp1251::ToUtf8(text);
}

// Converts the file's UTF-8 text to the composer's CP1251 for loading.
std::string ToCp1251(const std::string& text) {
    return cp1251::FromUtf8(text);
}

// The setting in MiB as the history's budget in bytes; 0 or less means the default.
size_t HistoryBudgetBytes(int mebibytes) {
    // For example, 64 gives 64 << 20 = 67108864 bytes, while 0 or -5 gives the history's default
    // budget.
    return mebibytes > 0 ? size_t(mebibytes) << 20 : PictureHistory::DefaultBudget();
}

// Maps the stored number to a card kind: 1 is Rare, 2 is Unique, and any other number, such as 0
// or 7, is Common.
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

// When the file can neither be found nor created, everything else is skipped. The window keeps its
// defaults and no keys are captured.
void MainWindow::LoadSettings() {
    IniFile file(SettingsPath());
    if (!file.CreateIfMissing()) {
        ReportSettingsFailure();
        return;
    }
    const SettingsAtStart start = ReadSettingsAtStart(file);
    // Every read report goes to standard error with the program's prefix. The first report also
    // appears in a box when the file is unreadable.
    for (const std::string& message : start.report) {
        std::fprintf(stderr, "kardwerk: %s\n", message.c_str());
    }
    if (start.unreadable) {
        ReportUnreadableSettings(start.report.front());
    }
    const IniDocument& ini = start.values;

    ApplyWindowPlacement(
        *this, ini, {Window::Maximized, Window::Width, Window::Height, Window::Left, Window::Top});
    LoadProperties(ini);

    // A missing position falls back to where the preview window already is.
    PlaceOnScreen(*preview_, {Read(ini, Preview::Left, preview_->x()),
                              Read(ini, Preview::Top, preview_->y())});
    previewWanted_ = Read(ini, Preview::PreviewVisible);
    brCrPreview_ = Read(ini, Preview::BrCr);
    filtersFlag_ = Read(ini, Preview::Filters);

    QuickScaleSettings& scale = quick_.Settings();
    scale.PerCent = Read(ini, Scale::PerCent);
    scale.Multiplier = Read(ini, Scale::Multiplier);
    // The file holds the method's number; Limit replaces one that is no quick-scaling method.
    scale.Filter = static_cast<kw::ResizeMethod>(Read(ini, Scale::Filter));
    scale.Limit();
    historyBudgetMiB_ = Read(ini, Scale::HistoryBudget);
    // The budget is set from the stored mebibytes on every load.
    engine_.SetBudget(HistoryBudgetBytes(historyBudgetMiB_));

    galleryModal_ = Read(ini, Gallery::Modal);
    gallery_->LoadSettings(ini);
    gamesList_->LoadSettings(ini);
    snapWindow_ = Read(ini, Snap::Window);
    snapZone_ = Read(ini, Snap::Zone);

    // Both windows' keys: the designed ones kept for the reset, the saved ones put in force.
    CaptureShortcuts(defaultShortcuts_);
    CaptureShortcuts(currentShortcuts_);
    // The saved keys are loaded over the captured designed keys and then put in force on both
    // windows' actions.
    currentShortcuts_.LoadFromIni(SettingsPath());
    currentShortcuts_.ApplyTo(ShortcutActions());
    currentShortcuts_.ApplyTo(gallery_->ShortcutActions());
}

// The card attributes go in through the card properties window, whose controls pass them on
// to the card; the card is composed once at the end.
void MainWindow::LoadProperties(const IniDocument& ini) {
    CardWidget& card = *card_;
    CardPropertiesWindow& p = *properties_;
    // BeginUpdate and EndUpdate bracket the attribute changes, so the card is not composed after
    // each one. Recompose then composes it once.
    card.BeginUpdate();
    card.ChangeAttributes(
        [&](CardComposer& c) { c.SetTemplateIndex(Read(ini, Properties::TemplateIndex)); });
    PlaceOnScreen(p, {Read(ini, Properties::FormLeft), Read(ini, Properties::FormTop)});
    // Starts from the window's current attributes, so fields that are not set below keep their
    // values.
    CardAttributes a = p.Attributes();
    a.GameName = ToCp1251(Read(ini, Properties::GameName1));
    a.GameName2 = ToCp1251(Read(ini, Properties::GameName2));
    a.SetName = ToCp1251(Read(ini, Properties::SetName));
    a.CardNumber = Read(ini, Properties::CardNumber);
    a.SetLight = Read(ini, Properties::SetNameLight);
    a.CardNumberLight = Read(ini, Properties::CardNumberLight);
    a.FrameLight = Read(ini, Properties::FrameLight);
    a.CaptionLight = Read(ini, Properties::HeaderLight);
    a.CenterGameName = Read(ini, Properties::GameNameCentered);
    a.GameNumber = ToCp1251(Read(ini, Properties::GameNumber));
    a.CardType = CardTypeOf(Read(ini, Properties::CardType));
    p.ShowAttributes(a);
    p.SetShowCompiled(Read(ini, Properties::ShowCompiled));
    p.SetCompact(Read(ini, Properties::Compact));
    card.EndUpdate();
    card.Recompose();
    picturePath_ = Text(ini, Properties::PathPictures);
}

void MainWindow::ReportSettingsFailure() {
    // This flag stops both saves, so nothing is written to a file that could not be created.
    settingsFailed_ = true;
    QString text = QString::fromUtf8(kSettingsCreateFailed.data(),
                                     static_cast<qsizetype>(kSettingsCreateFailed.size()));
    // Line breaks in the stored text are turned into the newlines the message box shows.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Ошибка"), text, QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("SettingsFailedBox"));
    box.exec();
    // The program ends as if the window were closed: its last window goes.
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// Shown once in a box, as standard error has it; the program goes on with the defaults, and the
// file, perhaps only too large or in the wrong place, is left for the user to put right.
void MainWindow::ReportUnreadableSettings(const std::string& text) {
    // While this flag is set, neither the close nor the exit save writes, so the user's file is
    // not overwritten with defaults.
    settingsUnreadable_ = true;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Ошибка"), QString::fromStdString(text),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("SettingsUnreadableBox"));
    box.exec();
}

void MainWindow::SaveSettingsAtClose() {
    // The preview visibility and the frame place are captured before the checks. At exit the
    // window may already be hidden and the preview gone.
    previewVisibleAtClose_ = preview_->isVisible();
    placeAtClose_ = FramePlace(*this);
    closeRequested_ = true;
    IniFile file(SettingsPath());
    if (settingsFailed_ || settingsUnreadable_ || !file.Exists()) {
        return;
    }
    // Only the gallery's settings are written at the close request. The main window's are written
    // at exit.
    file.Update([this](IniDocument& ini) { gallery_->SaveSettings(ini); });
}

void MainWindow::SaveSettingsAtExit() {
    IniFile file(SettingsPath());
    // If the window was never shown, the settings were never loaded, so nothing is written over
    // the file.
    if (settingsFailed_ || settingsUnreadable_ || !shownOnce_ || !file.Exists()) {
        return;
    }
    const CardComposer& c = card_->Composer();
    // When a close was requested, the values captured then are used instead of the state at
    // destruction.
    const bool previewVisible = closeRequested_ ? previewVisibleAtClose_ : preview_->isVisible();
    const QPoint place = closeRequested_ ? placeAtClose_ : FramePlace(*this);
    file.Update([&](IniDocument& ini) {
        Write(ini, Window::Maximized, isMaximized());
        Write(ini, Window::Left, place.x());
        Write(ini, Window::Top, place.y());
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
        // Stored as a number, which CardTypeOf reads back.
        Write(ini, Properties::CardType, static_cast<int>(c.CardType()));
        Write(ini, Properties::GameNumber, FromCp1251(c.GameNumber()));
        Write(ini, Properties::Compact, properties_->Compact());
        Write(ini, Properties::TemplateIndex, c.TemplateIndex());
        Write(ini, Properties::PathPictures, Utf8(picturePath_));

        Write(ini, Preview::BrCr, brCrPreview_);
        Write(ini, Preview::PreviewVisible, previewVisible);
        Write(ini, Preview::Filters, filtersFlag_);

        const QuickScaleSettings& scale = quick_.Settings();
        Write(ini, Scale::PerCent, scale.PerCent);
        Write(ini, Scale::Multiplier, scale.Multiplier);
        // Stored as the method's number, which LoadSettings casts back and Limit checks.
        Write(ini, Scale::Filter, NumberOf(scale.Filter));
        // Written as read, so 0 stays 0, the default, and is not replaced by a byte count.
        Write(ini, Scale::HistoryBudget, historyBudgetMiB_);

        Write(ini, Snap::Window, snapWindow_);
        Write(ini, Snap::Zone, snapZone_);
        Write(ini, Gallery::Modal, galleryModal_);
        gamesList_->SaveSettings(ini);
    });
}

}  // namespace kw
