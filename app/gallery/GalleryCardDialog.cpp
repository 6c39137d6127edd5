/*
 * Builds the dialog that edits one gallery card: two name lines, centring, the game number with
 * its ID search, and the card type. The constructor lays out the groups and fills them from the
 * card. ApplyTo writes them back, each text cut to the card's capacity, and is kept apart so the
 * caller decides whether to keep the edits. The optional picker opens the games list from the
 * search button or from Ctrl+F in the number field. ListUsed tells the caller whether that list
 * was shown since the dialog was last shown.
 */
#include "app/gallery/GalleryCardDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

#include "app/widgets/DialogButtonRow.h"
#include "app/widgets/DialogFields.h"
#include "app/widgets/StyleIcon.h"
#include "app/widgets/TextValidators.h"
#include "gallery/Gallery.h"
#include "gallery/GalleryRecords.h"

namespace kw {
namespace {

QGroupBox* NewGroup(QWidget* parent, const char* name, const QString& title) {
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(QString::fromLatin1(name));
    return group;
}

QRadioButton* NewRadio(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QRadioButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

}  // namespace

GalleryCardDialog::GalleryCardDialog(QWidget* parent, int index, const GalleryCardData& card,
                                     GameIdPicker pickGameId)
    : QDialog(parent), pickGameId_(std::move(pickGameId)) {
    setObjectName(QStringLiteral("FormGallerySetupCard"));
    setWindowTitle(QStringLiteral("Карточка #") + QString::fromStdString(PlaceNumber(index)));
    constexpr int kLength = static_cast<int>(GalleryCardData::kTextCapacity);

    auto* names = NewGroup(this, "GroupBox1", QStringLiteral("Название игры"));
    gameName1_ = NewNamedEdit(names, "EditGameName1", kLength, new Cp1251Validator);
    gameName2_ = NewNamedEdit(names, "EditGameName2", kLength, new Cp1251Validator);
    centerName_ = new QCheckBox(QStringLiteral("По центру"), names);
    centerName_->setObjectName(QStringLiteral("CBCenterName"));
    auto* namesLayout = new QVBoxLayout(names);
    namesLayout->addWidget(gameName1_);
    namesLayout->addWidget(gameName2_);
    namesLayout->addWidget(centerName_);

    auto* number = NewGroup(this, "GroupBox2", QStringLiteral("Номер игры"));
    gameNumber_ = NewCodeEdit(number, "EditGameNumber", 16);
    searchId_ = gameNumber_->addAction(StyleIcon(QStyle::SP_FileDialogContentsView, *style()),
                                       QLineEdit::TrailingPosition);
    searchId_->setObjectName(QStringLiteral("ButtonSearchId"));
    searchId_->setEnabled(static_cast<bool>(pickGameId_));
    searchId_->setToolTip(pickGameId_ ? QStringLiteral("Поиск ID")
                                      : QStringLiteral("Поиск ID: список игр ещё недоступен"));
    gameNumber_->installEventFilter(this);  // Ctrl+F opens the list, as in the card properties
    connect(searchId_, &QAction::triggered, this, &GalleryCardDialog::PickGameId);
    (new QVBoxLayout(number))->addWidget(gameNumber_);

    auto* type = NewGroup(this, "GroupBox5", QStringLiteral("Тип карточки"));
    common_ = NewRadio(type, "RBCommon", QStringLiteral("Обычная"));
    rare_ = NewRadio(type, "RBRare", QStringLiteral("Редкая"));
    unique_ = NewRadio(type, "RBUnique", QStringLiteral("Уникальная"));
    auto* typeLayout = new QVBoxLayout(type);
    for (QRadioButton* button : {common_, rare_, unique_}) {
        typeLayout->addWidget(button);
    }

    auto* layout = new QVBoxLayout(this);
    for (QWidget* group : {names, number, type}) {
        layout->addWidget(group);
    }
    layout->addWidget(NewDialogButtonRow(this));

    gameName1_->setText(FieldText(card.GameName()));
    gameName2_->setText(FieldText(card.GameName2()));
    gameNumber_->setText(CleanCode(FieldText(card.GameNumber())));
    centerName_->setChecked(card.CenterGameName());
    const uint8_t kind = card.CardTypeByte();
    (kind == 0 ? common_ : kind == 1 ? rare_ : unique_)->setChecked(true);
    // The width is at least 202 pixels even when the layout asks for less, and the size is then
    // fixed, so the dialog cannot be resized.
    setFixedSize(std::max(202, sizeHint().width()), sizeHint().height());
}

void GalleryCardDialog::showEvent(QShowEvent* event) {
    // Reset on each showing, so ListUsed reports only the list use since the dialog was last
    // shown.
    listUsed_ = false;
    QDialog::showEvent(event);
}

bool GalleryCardDialog::eventFilter(QObject* watched, QEvent* event) {
    const bool override = event->type() == QEvent::ShortcutOverride;
    // The field gets both a ShortcutOverride and a KeyPress for Ctrl+F. Accepting the override
    // makes Qt deliver the key to the field as a press instead of firing a window shortcut, and
    // the press then opens the list. Only plain Ctrl+F matches; Ctrl+Shift+F carries other
    // modifiers and passes on.
    if (watched == gameNumber_ && (override || event->type() == QEvent::KeyPress)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier) {
            // The field's Ctrl+F comes before the gallery window's own (Найти).
            if (override) {
                key->accept();
                return true;
            }
            if (searchId_->isEnabled()) {
                PickGameId();
            }
            // The press is swallowed even while the search is disabled, so Ctrl+F in the number
            // field never reaches the window.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void GalleryCardDialog::PickGameId() {
    if (!pickGameId_) {
        return;
    }
    // Set before the picker runs, so a list closed without a choice still counts as used.
    listUsed_ = true;
    const QString id = pickGameId_(this);
    if (!id.isEmpty()) {
        // An empty answer means no choice, and the typed number stays.
        gameNumber_->setText(CleanCode(id));
    }
}

void GalleryCardDialog::ApplyTo(GalleryCardData& card) const {
    constexpr int kLength = static_cast<int>(GalleryCardData::kTextCapacity);
    card.SetGameName(StoredText(gameName1_->text(), kLength));
    card.SetGameName2(StoredText(gameName2_->text(), kLength));
    card.SetGameNumber(StoredText(gameNumber_->text(), kLength));
    card.SetCenterGameName(centerName_->isChecked());
    // Common is tested before Rare, and Unique is also what gets written when no button is
    // checked.
    card.SetCardType(common_->isChecked() ? CardKind::Common
                     : rare_->isChecked() ? CardKind::Rare
                                          : CardKind::Unique);
}

}  // namespace kw
