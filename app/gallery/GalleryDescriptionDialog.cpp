/*
 * Builds the dialog for the gallery's description text and converts that text between two forms.
 * The gallery's form is Windows-1251 with CR LF; the memo's form is UTF-8 with plain line feeds.
 * The memo is filled once from the given text, and Загрузить and Сохранить move it to and from
 * files through the prompts. Both buttons remember the last folder that worked for either of them.
 * Description gives back the stored form, and accept keeps the dialog open while the text holds
 * letters the code page cannot encode.
 */
#include "app/gallery/GalleryDescriptionDialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/widgets/DialogButtonRow.h"
#include "app/widgets/StyleIcon.h"
#include "base/Cp1251.h"
#include "base/FileIo.h"
#include "gallery/DescriptionText.h"

namespace kw {
namespace {

// The memo shows plain line feeds; the gallery and the files keep CR LF.
QString MemoText(const std::string& stored) {
    // Only the CR LF pair is replaced as a whole, so a lone CR stays in the memo.
    return QString::fromStdString(cp1251::ToUtf8(stored)).replace(QStringLiteral("\r\n"), "\n");
}

std::filesystem::path PathOf(const QString& fileName) {
    return std::filesystem::path(fileName.toStdString());
}

}  // namespace

GalleryDescriptionDialog::GalleryDescriptionDialog(QWidget* parent, const std::string& setName,
                                                   const std::string& description,
                                                   GalleryPrompts prompts)
    : QDialog(parent), prompts_(std::move(prompts)) {
    setObjectName(QStringLiteral("FormGalleryComment"));
    setWindowTitle(
        QStringLiteral("Описание [%1]").arg(QString::fromStdString(cp1251::ToUtf8(setName))));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(408, 339);
    setMinimumSize(408, 240);

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName(QStringLiteral("MemoComment"));
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(13);
    memo_->setFont(font);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setPlainText(MemoText(description));

    // The file buttons stand apart on the left; Готово and Отмена sit where every other
    // dialog has them.
    auto* open = new QPushButton(StyleIcon(QStyle::SP_DialogOpenButton, *style()),
                                 QStringLiteral("Загрузить"), this);
    open->setObjectName(QStringLiteral("BitBtnOpen"));
    open->setAutoDefault(false);
    connect(open, &QPushButton::clicked, this, &GalleryDescriptionDialog::LoadFile);
    auto* save = new QPushButton(StyleIcon(QStyle::SP_DialogSaveButton, *style()),
                                 QStringLiteral("Сохранить"), this);
    save->setObjectName(QStringLiteral("BitBtnSave"));
    save->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &GalleryDescriptionDialog::SaveFile);
    auto* foot = new QHBoxLayout;
    foot->addWidget(open);
    foot->addWidget(save);
    foot->addStretch(1);
    foot->addWidget(NewDialogButtonRow(this));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memo_, 1);
    layout->addLayout(foot);
}

std::string GalleryDescriptionDialog::Description() const {
    // The cut to kMaxLength is counted on the memo's UTF-16 text, before the code-page and
    // WithCrLf conversions.
    return WithCrLf(cp1251::FromUtf8(memo_->toPlainText().left(kMaxLength).toStdString()));
}

// The memo may hold letters the gallery's code page lacks (pasted text); the dialog stays
// open until they are gone.
void GalleryDescriptionDialog::accept() {
    const QString text = memo_->toPlainText();
    // The whole memo is checked here, not only the part that Description keeps.
    if (!cp1251::CanEncode(text.toStdString())) {
        Complain(
            QStringLiteral("В тексте есть символы, которых нет в кодировке Windows-1251. "
                           "Уберите их, чтобы сохранить описание."));
        return;
    }
    QDialog::accept();
}

void GalleryDescriptionDialog::LoadFile() {
    const QStringList chosen = prompts_.choose(this, FileChoice::LoadText, folder_);
    if (chosen.isEmpty()) {
        return;
    }
    try {
        // 1u << 20 is 1,048,576 bytes, passed to ReadFileBytes as its limit. The memo is replaced
        // only after both the read and DescriptionFromTextFile succeed; on an error the text stays
        // and the message is shown instead.
        const std::vector<uint8_t> bytes = ReadFileBytes(PathOf(chosen.constFirst()), 1u << 20);
        memo_->setPlainText(MemoText(DescriptionFromTextFile(bytes)));
        // Remembered only after a success, and shared with SaveFile, so both start in the last
        // folder that worked.
        folder_ = QFileInfo(chosen.constFirst()).absolutePath();
    } catch (const std::exception& e) {
        Complain(QString::fromUtf8(e.what()));
    }
}

void GalleryDescriptionDialog::SaveFile() {
    const QStringList chosen = prompts_.choose(this, FileChoice::SaveText, folder_);
    if (chosen.isEmpty()) {
        return;
    }
    try {
        const std::string text = WithCrLf(cp1251::FromUtf8(memo_->toPlainText().toStdString()));
        // Written through WriteFileAtomically from the same conversion that Description uses, but
        // without the kMaxLength cut.
        WriteFileAtomically(PathOf(chosen.constFirst()),
                            {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
        folder_ = QFileInfo(chosen.constFirst()).absolutePath();
    } catch (const std::exception& e) {
        Complain(QString::fromUtf8(e.what()));
    }
}

void GalleryDescriptionDialog::Complain(const QString& text) {
    // Every failure in this dialog is shown as a warning box with a single OK button.
    prompts_.ask(this, {QMessageBox::Warning, QStringLiteral("Описание"), text, QMessageBox::Ok});
}

}  // namespace kw
