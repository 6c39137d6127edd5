// The gallery window's fill from a folder: the folder and the names asked for in a dialog, the
// pictures read and composed with progress and Cancel, the result shown as one undo step.
#include <filesystem>

#include <QApplication>

#include "app/gallery/FillFromFolderDialog.h"
#include "app/gallery/GalleryProgress.h"
#include "app/gallery/GalleryWindow.h"
#include "base/TaskControl.h"
#include "fill/GalleryFill.h"

namespace kw {
namespace {

const QString kCaption = QStringLiteral("Добавить из папки");

}  // namespace

void GalleryWindow::AddFromFolder() {
    FillFromFolderDialog dialog(this, fillFolder_.isEmpty() ? saveFolder_ : fillFolder_, fillNames_,
                                prompts_);
    if (!prompts_.run(dialog)) {
        return;
    }
    fillFolder_ = dialog.Folder();
    fillNames_ = dialog.NamesFromFiles();
    if (model_.FirstFreeIndex() < 0) {
        TellFull(this);
        return;
    }
    FillOptions options;
    options.NamesFromFiles = fillNames_;
    options.Method = resizeMethod_();
    options.From = LandingPlace();

    GalleryProgress progress(this, QStringLiteral("Добавление рисунков..."), kCaption);
    TaskControl control;
    control.OnProgress = progress.Reporter();
    FillSummary summary;
    try {
        RecordStep([&] {
            summary = FillGallery(model_, std::filesystem::path(fillFolder_.toStdString()), options,
                                  &control);
        });
    } catch (const Cancelled&) {
        progress.Dialog().close();
        Ask(QMessageBox::Information, kCaption,
            QStringLiteral("Добавление прервано. Галерея осталась прежней."), QMessageBox::Ok);
        return;
    } catch (const std::exception& e) {
        progress.Dialog().close();
        Ask(QMessageBox::Critical, QStringLiteral("Ошибка"), QString::fromUtf8(e.what()),
            QMessageBox::Ok);
        return;
    }
    progress.Dialog().close();
    if (!summary.Cards.empty()) {
        RenderPlace(-1, true);
        UpdateCaption();
        UpdateLockGlyphs();
        UpdateHint(-1);
        ScrollToPlace(summary.Cards.front().Place);
    }
    // The grid shows the new cards before the summary covers it.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    Question question{QMessageBox::Information, kCaption,
                      QString::fromStdString(FillSummaryCounts(summary)), QMessageBox::Ok};
    question.details = QString::fromStdString(FillSummaryFiles(summary));
    prompts_.ask(this, question);
}

}  // namespace kw
