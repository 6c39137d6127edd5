/*
 * Builds the dialog that asks for a folder of pictures and whether game names come from file
 * names. The line edit and the Обзор button feed the same folder text. Every change of that text
 * re-checks the OK button, which stays disabled while the trimmed folder is empty. The owner reads
 * Folder and NamesFromFiles after the dialog is accepted.
 */
#include "app/gallery/FillFromFolderDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kw {

FillFromFolderDialog::FillFromFolderDialog(QWidget* parent, const QString& folder,
                                           bool namesFromFiles, GalleryPrompts prompts)
    : QDialog(parent), prompts_(std::move(prompts)) {
    setWindowTitle(QStringLiteral("Добавить из папки"));
    setObjectName(QStringLiteral("FormFillFromFolder"));

    folder_ = new QLineEdit(folder, this);
    folder_->setObjectName(QStringLiteral("EditFolder"));
    folder_->setMinimumWidth(360);
    auto* browse = new QPushButton(QStringLiteral("Обзор..."), this);
    names_ = new QCheckBox(QStringLiteral("Названия игр из имён файлов"), this);
    names_->setObjectName(QStringLiteral("CheckNamesFromFiles"));
    names_->setChecked(namesFromFiles);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));

    auto* row = new QHBoxLayout;
    row->addWidget(folder_, 1);
    row->addWidget(browse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        QStringLiteral("Рисунки папки займут свободные места по порядку имён; рисунок другого "
                       "размера станет карточкой с автоматическим кадром."),
        this));
    layout->addLayout(row);
    layout->addWidget(names_);
    layout->addWidget(buttons);
    // itemAt(0) is the explanation label only because it was the first widget added to the layout;
    // anything added before it would make this cast null.
    qobject_cast<QLabel*>(layout->itemAt(0)->widget())->setWordWrap(true);

    connect(browse, &QPushButton::clicked, this, &FillFromFolderDialog::Browse);
    connect(folder_, &QLineEdit::textChanged, this, &FillFromFolderDialog::UpdateOk);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Called once by hand because the initial text was set before textChanged was connected, so OK
    // starts in the state of the initial folder.
    UpdateOk();
}

QString FillFromFolderDialog::Folder() const {
    return folder_->text().trimmed();
}

bool FillFromFolderDialog::NamesFromFiles() const {
    return names_->isChecked();
}

void FillFromFolderDialog::Browse() {
    // The current text is the starting point of the choice. A cancelled choice leaves the field as
    // it was, and only the first chosen entry is used.
    const QStringList chosen = prompts_.choose(this, FileChoice::PictureFolder, Folder());
    if (!chosen.isEmpty()) {
        folder_->setText(chosen.constFirst());
    }
}

void FillFromFolderDialog::UpdateOk() {
    ok_->setEnabled(!Folder().isEmpty());
}

}  // namespace kw
