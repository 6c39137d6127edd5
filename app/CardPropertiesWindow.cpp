#include "app/CardPropertiesWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/CardWidget.h"
#include "app/TextValidators.h"
#include "base/Cp1251.h"
#include "card/CardComposer.h"

namespace kw {
namespace {

constexpr int kFullHeight = 445;
constexpr int kCompactHeight = 52;

QLineEdit* NewEdit(QWidget* parent, const char* name, int maxLength, QValidator* validator) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(maxLength);
    validator->setParent(edit);
    edit->setValidator(validator);
    return edit;
}

QGroupBox* NewGroup(QWidget* parent, const QString& title, QVBoxLayout* column) {
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(3, 2, 2, 2);
    layout->setSpacing(1);
    column->addWidget(group);
    return group;
}

std::string Cp1251Text(const QLineEdit* edit) {
    return cp1251::FromUtf8(edit->text().toStdString());
}

}  // namespace

CardPropertiesWindow::CardPropertiesWindow(QWidget* owner)
    : ToolWindow(owner, QStringLiteral("Параметры"), 137, kFullHeight) {
    setObjectName(QStringLiteral("FormCardProperties"));
    CloseButton()->hide();
    QToolButton* size = AddCaptionButton(QStringLiteral("▴"), QStringLiteral("Свернуть"));
    size->setObjectName(QStringLiteral("SpeedButtonSize"));
    connect(size, &QToolButton::clicked, this, [this] { SetShrinked(!shrinked_); });
    BuildControls();
    ConnectHandlers();
}

void CardPropertiesWindow::BuildControls() {
    auto* column = new QVBoxLayout(Client());
    column->setContentsMargins(3, 2, 3, 2);
    column->setSpacing(2);
    CBCompiled = new QCheckBox(QStringLiteral("Показать в сборе"), Client());
    column->addWidget(CBCompiled);

    QGroupBox* name = NewGroup(Client(), QStringLiteral("Название игры"), column);
    EditGameName1 = NewEdit(name, "EditGameName1", 32, new Cp1251Validator);
    EditGameName2 = NewEdit(name, "EditGameName2", 32, new Cp1251Validator);
    CBCenterName = new QCheckBox(QStringLiteral("По центру"), name);
    for (QWidget* w : {static_cast<QWidget*>(EditGameName1), static_cast<QWidget*>(EditGameName2),
                       static_cast<QWidget*>(CBCenterName)}) {
        name->layout()->addWidget(w);
    }

    QGroupBox* number = NewGroup(Client(), QStringLiteral("Номер игры"), column);
    EditGameNumber = NewEdit(number, "EditGameNumber", 16, new CodeValidator);
    QAction* search = EditGameNumber->addAction(
        style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    search->setToolTip(QStringLiteral("Поиск ID"));
    connect(search, &QAction::triggered, this, &CardPropertiesWindow::SearchIdRequested);
    EditGameNumber->installEventFilter(this);
    number->layout()->addWidget(EditGameNumber);

    QGroupBox* set = NewGroup(Client(), QStringLiteral("Название сета"), column);
    EditSetName = NewEdit(set, "EditSetName", 32, new CodeValidator);
    set->layout()->addWidget(EditSetName);

    QGroupBox* card = NewGroup(Client(), QStringLiteral("Номер карточки"), column);
    SpinEditCardNumber = new QSpinBox(card);
    SpinEditCardNumber->setObjectName(QStringLiteral("SpinEditCardNumber"));
    SpinEditCardNumber->setRange(1, 99);
    SpinEditCardNumber->setValue(1);
    card->layout()->addWidget(SpinEditCardNumber);

    QGroupBox* light = NewGroup(Client(), QStringLiteral("Сделать светлыми"), column);
    CBLightHeader = new QCheckBox(QStringLiteral("Заголовок"), light);
    CBLightFrame = new QCheckBox(QStringLiteral("Рамка"), light);
    CBLightSetName = new QCheckBox(QStringLiteral("Название сета"), light);
    CBLightCardNumber = new QCheckBox(QStringLiteral("Номер карточки"), light);
    for (QCheckBox* box : {CBLightHeader, CBLightFrame, CBLightSetName, CBLightCardNumber}) {
        light->layout()->addWidget(box);
    }

    QGroupBox* type = NewGroup(Client(), QStringLiteral("Тип карточки"), column);
    RBCommon = new QRadioButton(QStringLiteral("Обычная"), type);
    RBRare = new QRadioButton(QStringLiteral("Редкая"), type);
    RBUnique = new QRadioButton(QStringLiteral("Уникальная"), type);
    RBCommon->setChecked(true);
    for (QRadioButton* rb : {RBCommon, RBRare, RBUnique}) {
        type->layout()->addWidget(rb);
    }
    column->addStretch(1);
    groups_ = {name, number, set, card, light, type};
}

template <typename F>
void CardPropertiesWindow::WithCompiler(F&& f) {
    if (card_ != nullptr) {
        card_->ChangeAttributes(f);
    }
}

void CardPropertiesWindow::ConnectHandlers() {
    connect(CBCompiled, &QCheckBox::toggled, this,
            [this](bool on) { WithCompiler([on](CardComposer& c) { c.SetShowCompiled(on); }); });
    connect(EditGameName1, &QLineEdit::textChanged, this, [this] {
        WithCompiler([this](CardComposer& c) { c.SetGameName(Cp1251Text(EditGameName1)); });
    });
    connect(EditGameName2, &QLineEdit::textChanged, this, [this] {
        WithCompiler([this](CardComposer& c) { c.SetGameName2(Cp1251Text(EditGameName2)); });
    });
    connect(CBCenterName, &QCheckBox::toggled, this,
            [this](bool on) { WithCompiler([on](CardComposer& c) { c.SetCenterGameName(on); }); });
    connect(EditGameNumber, &QLineEdit::textChanged, this, [this] {
        WithCompiler([this](CardComposer& c) { c.SetGameNumber(Cp1251Text(EditGameNumber)); });
    });
    connect(EditSetName, &QLineEdit::textChanged, this, [this] {
        WithCompiler([this](CardComposer& c) { c.SetSetName(Cp1251Text(EditSetName)); });
    });
    connect(SpinEditCardNumber, &QSpinBox::valueChanged, this, [this](int value) {
        WithCompiler([value](CardComposer& c) { c.SetCardNumber(value); });
    });
    const std::pair<QCheckBox*, void (CardComposer::*)(bool)> lights[] = {
        {CBLightHeader, &CardComposer::SetCaptionLight},
        {CBLightFrame, &CardComposer::SetFrameLight},
        {CBLightSetName, &CardComposer::SetSetLight},
        {CBLightCardNumber, &CardComposer::SetCardNumberLight},
    };
    for (const auto& [box, setter] : lights) {
        connect(box, &QCheckBox::toggled, this, [this, setter = setter](bool on) {
            WithCompiler([&](CardComposer& c) { (c.*setter)(on); });
        });
    }
    const std::pair<QRadioButton*, CardKind> types[] = {
        {RBCommon, CardKind::Common}, {RBRare, CardKind::Rare}, {RBUnique, CardKind::Unique}};
    for (const auto& [button, cardType] : types) {
        connect(button, &QRadioButton::toggled, this, [this, cardType = cardType](bool on) {
            if (on) {
                WithCompiler([&](CardComposer& c) { c.SetCardType(cardType); });
            }
        });
    }
}

void CardPropertiesWindow::PushAllToCompiler() {
    WithCompiler([this](CardComposer& c) {
        CardAttributes a = c.Attributes();
        a.GameName = Cp1251Text(EditGameName1);
        a.GameName2 = Cp1251Text(EditGameName2);
        a.CenterGameName = CBCenterName->isChecked();
        a.GameNumber = Cp1251Text(EditGameNumber);
        a.SetName = Cp1251Text(EditSetName);
        a.CardNumber = SpinEditCardNumber->value();
        a.CardType = RBRare->isChecked()     ? CardKind::Rare
                     : RBUnique->isChecked() ? CardKind::Unique
                                             : CardKind::Common;
        a.CaptionLight = CBLightHeader->isChecked();
        a.FrameLight = CBLightFrame->isChecked();
        a.SetLight = CBLightSetName->isChecked();
        a.CardNumberLight = CBLightCardNumber->isChecked();
        c.SetShowCompiled(CBCompiled->isChecked());
        c.SetAttributes(a);
    });
}

void CardPropertiesWindow::SetShrinked(bool shrinked) {
    if (shrinked == shrinked_) {
        return;
    }
    shrinked_ = shrinked;
    for (QGroupBox* group : groups_) {
        group->setVisible(!shrinked);
    }
    setFixedHeight(shrinked ? kCompactHeight : kFullHeight);
}

bool CardPropertiesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditGameNumber && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier) {
            emit SearchIdRequested();
            return true;
        }
    }
    return ToolWindow::eventFilter(watched, event);
}

}  // namespace kw
