// The gallery window's save commands: every card or picture, or those of a selection, into a
// chosen folder, and the current card or its picture under a chosen name.
#include <filesystem>
#include <optional>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>

#include "app/gallery/GalleryProgress.h"
#include "app/gallery/GalleryWindow.h"
#include "app/widgets/SaveJpegDialog.h"
#include "base/Cp1251.h"
#include "card/CardNaming.h"
#include "codecs/BmpCodec.h"
#include "gallery/ExportSummary.h"
#include "gallery/GalleryExport.h"
#include "gallery/UpdateCrcList.h"

namespace kw {
namespace {

std::filesystem::path PathOf(const QString& fileName) {
    return std::filesystem::path(fileName.toStdString());
}

// The save-JPEG dialog lends its quality and comment to the export and gets them back however
// the export ends.
class BorrowedJpegSettings {
public:
    BorrowedJpegSettings(SaveJpegDialog* dialog, int quality, const QString& comment)
        : dialog_(dialog) {
        if (dialog_ != nullptr) {
            quality_ = dialog_->Quality();
            comment_ = dialog_->Comment();
            dialog_->SetQuality(quality);
            dialog_->SetComment(comment);
        }
    }
    ~BorrowedJpegSettings() {
        if (dialog_ != nullptr) {
            dialog_->SetQuality(quality_);
            dialog_->SetComment(comment_);
        }
    }
    BorrowedJpegSettings(const BorrowedJpegSettings&) = delete;
    BorrowedJpegSettings& operator=(const BorrowedJpegSettings&) = delete;

private:
    SaveJpegDialog* dialog_;
    int quality_ = 0;
    QString comment_;
};

}  // namespace

void GalleryWindow::SetSaveJpegDialog(SaveJpegDialog* dialog) {
    saveJpg_ = dialog;
    Action("ActionSaveCard")->setEnabled(dialog != nullptr);
    UpdateCardActions();
}

// "Замена" for one existing file, asked over the export's progress dialog; the two "to all"
// answers hold for the rest of the export.
bool GalleryWindow::AskReplace(QWidget* over, const std::string& fileName,
                               std::optional<bool>& toAll) {
    if (toAll) {
        return *toAll;
    }
    const QString text = QStringLiteral("Файл \"%1\" уже есть в указанной папке... Заменить?")
                             .arg(QString::fromStdString(fileName));
    // Closing the box keeps this one file, as No does.
    const Question question{
        QMessageBox::Question, QStringLiteral("Замена"), text,
        QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll,
        QMessageBox::No};
    switch (prompts_.ask(over, question)) {
        case QMessageBox::YesToAll:
            toAll = true;
            return true;
        case QMessageBox::NoToAll:
            toAll = false;
            return false;
        case QMessageBox::Yes:
            return true;
        default:
            return false;
    }
}

// The files of a selection keep the names the whole export gives them, and the checksum lists
// gain only their lines, so a folder exported in parts lists what it holds.
void GalleryWindow::SaveAll(ExportKind kind, bool selected) {
    if (model_.LastUsedIndex() < 0) {
        Ask(QMessageBox::Information, QStringLiteral("Сохранение"),
            QStringLiteral("В галерее нет карточек."), QMessageBox::Ok);
        return;
    }
    const QStringList chosen = prompts_.choose(this, FileChoice::ExportFolder, exportFolder_);
    if (chosen.isEmpty()) {
        return;
    }
    exportFolder_ = chosen.constFirst();
    const std::filesystem::path folder = PathOf(exportFolder_);

    GalleryProgress shown(this,
                          kind == ExportKind::Cards ? QStringLiteral("Сохранение карточек...")
                                                    : QStringLiteral("Сохранение рисунков..."),
                          QStringLiteral("Сохранение"));
    QProgressDialog& progress = shown.Dialog();
    std::optional<bool> toAll;
    ExportControl control;
    if (selected) {
        control.Places = UsedSelection();
    }
    control.AskReplace = [this, &toAll, &progress](const std::string& name) {
        const bool replace = AskReplace(&progress, name, toAll);
        if (progress.wasCanceled()) {
            throw Cancelled();
        }
        return replace;
    };
    control.OnProgress = shown.Reporter();

    ExportResult result;
    try {
        if (kind == ExportKind::Cards) {
            const GalleryParams& params = model_.Params();
            const BorrowedJpegSettings borrowed(
                saveJpg_, ExportQuality(model_),
                QString::fromStdString(cp1251::ToUtf8(params.Comment())));
            result = ExportCards(model_, composer_, folder, control);
        } else {
            result = ExportSources(model_, folder, control);
        }
    } catch (const Cancelled&) {
        progress.close();
        Ask(QMessageBox::Information, QStringLiteral("Сохранение"),
            QStringLiteral("Сохранение прервано. Файлы в папке и списки остались прежними."),
            QMessageBox::Ok);
        return;
    }
    progress.close();
    const int limitKb = kind == ExportKind::Cards ? model_.Params().LimitKb() : 0;
    Ask(QMessageBox::Information, QStringLiteral("Сохранение"),
        QString::fromStdString(ExportSummaryText(result, limitKb)), QMessageBox::Ok);
}

// The file dialog for the current card, offering its export name in the save folder, which
// then follows the choice. Empty when cancelled.
QString GalleryWindow::ChooseCardFile(FileChoice choice, const std::string& extension) {
    std::string name;
    for (const ExportEntry& entry : PlanExport(model_, {}, extension).Entries) {
        if (entry.Index == currentPlace_) {
            name = entry.FileName;
        }
    }
    const QString proposed = QString::fromStdString(name);
    const QStringList chosen = prompts_.choose(
        this, choice, saveFolder_.isEmpty() ? proposed : QDir(saveFolder_).filePath(proposed));
    if (chosen.isEmpty()) {
        return {};
    }
    const QFileInfo file(chosen.constFirst());
    saveFolder_ = file.absolutePath();
    return file.absoluteFilePath();
}

void GalleryWindow::SaveCurrentCard() {
    if (CurrentCard() == nullptr || saveJpg_ == nullptr) {
        return;
    }
    RenderPlace(currentPlace_, false);
    saveJpg_->SetCard(composer_.ComposedCard());
    if (!prompts_.run(*saveJpg_)) {
        return;
    }
    const QString chosen = ChooseCardFile(FileChoice::SaveCard, ".jpg");
    if (chosen.isEmpty()) {
        return;
    }
    const QFileInfo file(chosen);
    const uint32_t crc = saveJpg_->SaveJpegFile(PathOf(chosen));
    const GalleryParams& params = model_.Params();
    const std::string setName = SanitizeCode(params.SetName());
    if (setName.empty()) {
        return;
    }
    const std::vector<CrcLine> line{{file.fileName().toStdString(), crc}};
    const std::filesystem::path folder = PathOf(file.absolutePath());
    if (params.CRCSfv() == 1) {
        UpdateCrcList(folder / (setName + ".sfv"), line, CrcListKind::Sfv, model_.FreePlaces());
    }
    if (params.CRCTxt() == 1) {
        UpdateCrcList(folder / (setName + ".txt"), line, CrcListKind::Txt, model_.FreePlaces());
    }
}

void GalleryWindow::SaveCurrentSource() {
    const GalleryPlace* card = CurrentCard();
    if (card == nullptr) {
        return;
    }
    const QString chosen = ChooseCardFile(FileChoice::SavePicture, ".bmp");
    if (!chosen.isEmpty()) {
        WriteBmpFile(PathOf(chosen), card->Picture());
    }
}

}  // namespace kw
