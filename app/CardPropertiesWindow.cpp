/*
 * Hosts the card attribute controls in a foldable tool window. Each control's change signal runs a
 * setter on the card's CardComposer through WithCard, which does nothing until SetCard has
 * supplied a card. After each change the fit notices are refreshed from the composer. They are
 * refreshed again whenever the card recomposes, because a template switch alters the fonts.
 * Attributes and ShowAttributes move whole attribute sets between the controls and the card.
 * Folding hides every group box except the "show composed" check box and resizes the window
 * through FitToContents.
 */
#include "app/CardPropertiesWindow.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/CardWidget.h"
#include "app/widgets/DialogFields.h"
#include "app/widgets/PaintedIcons.h"
#include "app/widgets/StyleIcon.h"
#include "app/widgets/TextValidators.h"
#include "app/widgets/WindowPlacement.h"
#include "base/Cp1251.h"
#include "card/CardComposer.h"
#include "settings/SettingsKeys.h"

namespace kw {
namespace {

// Designed width and the two designed heights; FitToContents uses them as lower bounds, never as
// caps.
constexpr int kWidth = 137;
constexpr int kFullHeight = 445;
constexpr int kCompactHeight = 52;

template <typename Button>
Button* NewButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new Button(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

// The group is added to the shared column here, so groups appear in the order they are created.
QGroupBox* NewGroup(QWidget* parent, const QString& title, QVBoxLayout* column) {
    auto* group = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(3, 2, 2, 2);
    layout->setSpacing(1);
    column->addWidget(group);
    return group;
}

// The warning action starts hidden; RefreshFitNotices toggles it from the composer's answer.
QAction* AddFitNotice(QLineEdit* edit, const QString& warning) {
    QAction* notice = edit->addAction(StyleIcon(QStyle::SP_MessageBoxWarning, *edit->style()),
                                      QLineEdit::TrailingPosition);
    notice->setToolTip(warning);
    notice->setVisible(false);
    return notice;
}

// Converts the edit's text to CP1251, the encoding the composer's setters and fit checks take.
std::string Cp1251Text(const QLineEdit* edit) {
    return cp1251::FromUtf8(edit->text().toStdString());
}

// Leaves an edit that already holds the text as it is, with its cursor and undo steps.
void ShowText(QLineEdit* edit, const std::string& cp1251Text) {
    // Comparing in CP1251 avoids setText, which would also emit textChanged and push the same
    // value to the card again.
    if (Cp1251Text(edit) != cp1251Text) {
        edit->setText(QString::fromStdString(cp1251::ToUtf8(cp1251Text)));
    }
}

}  // namespace

CardPropertiesWindow::CardPropertiesWindow(QWidget* owner)
    : ToolWindow(owner, QStringLiteral("Параметры"), kWidth, kFullHeight) {
    setObjectName(QStringLiteral("FormCardProperties"));
    // The window is not closed from its caption; the caption button added next folds and unfolds
    // it instead.
    CloseButton()->hide();
    sizeButton_ = AddCaptionButton({}, {});
    sizeButton_->setObjectName(QStringLiteral("SpeedButtonSize"));
    connect(sizeButton_, &QToolButton::clicked, this, [this] { SetCompact(!compact_); });
    ShowSizeButton();
    // Controls are built before handlers are connected, so setting initial values such as the
    // checked Common button sends nothing to the card.
    BuildControls();
    ConnectHandlers();
    FitToContents();
}

void CardPropertiesWindow::BuildControls() {
    auto* column = new QVBoxLayout(Client());
    column->setContentsMargins(3, 2, 3, 2);
    column->setSpacing(2);
    // Kept outside every group box, so it stays visible when the window is folded.
    showCompiled_ =
        NewButton<QCheckBox>(Client(), "CBCompiled", QStringLiteral("Показать в сборе"));
    column->addWidget(showCompiled_);

    QGroupBox* name = NewGroup(Client(), QStringLiteral("Название игры"), column);
    gameName_ = NewNamedEdit(name, "EditGameName1", 32, new Cp1251Validator);
    gameName2_ = NewNamedEdit(name, "EditGameName2", 32, new Cp1251Validator);
    centerGameName_ = NewButton<QCheckBox>(name, "CBCenterName", QStringLiteral("По центру"));
    const QString gameNameWarning = QStringLiteral(
        "Название не помещается на карточке: на ней оно будет обрезано "
        "или заденет рамку.");
    for (QLineEdit* edit : {gameName_, gameName2_}) {
        edit->setToolTip(
            QStringLiteral("До 32 знаков. Если название шире карточки, справа появится знак "
                           "предупреждения."));
    }
    gameNameNotice_ = AddFitNotice(gameName_, gameNameWarning);
    gameName2Notice_ = AddFitNotice(gameName2_, gameNameWarning);
    for (QWidget* w : {static_cast<QWidget*>(gameName_), static_cast<QWidget*>(gameName2_),
                       static_cast<QWidget*>(centerGameName_)}) {
        name->layout()->addWidget(w);
    }

    QGroupBox* number = NewGroup(Client(), QStringLiteral("Номер игры"), column);
    gameNumber_ = NewCodeEdit(number, "EditGameNumber", 16);
    // The search action and Ctrl+F, caught by the event filter installed below, both emit
    // SearchIdRequested.
    QAction* search = gameNumber_->addAction(StyleIcon(QStyle::SP_FileDialogContentsView, *style()),
                                             QLineEdit::TrailingPosition);
    search->setToolTip(QStringLiteral("Поиск ID"));
    connect(search, &QAction::triggered, this, &CardPropertiesWindow::SearchIdRequested);
    gameNumber_->installEventFilter(this);
    gameNumber_->setToolTip(QStringLiteral("До 16 знаков, %1; строчные буквы становятся "
                                           "заглавными. Входит в имя файла карточки.")
                                .arg(CodeRule()));
    number->layout()->addWidget(gameNumber_);

    QGroupBox* set = NewGroup(Client(), QStringLiteral("Название сета"), column);
    setName_ = NewCodeEdit(set, "EditSetName", 32);
    setName_->setToolTip(
        QStringLiteral("До 32 знаков, %1; строчные буквы становятся заглавными.").arg(CodeRule()));
    setNameNotice_ = AddFitNotice(
        setName_, QStringLiteral("Название сета не помещается на карточке: оно заходит на "
                                 "номер карточки."));
    set->layout()->addWidget(setName_);

    QGroupBox* card = NewGroup(Client(), QStringLiteral("Номер карточки"), column);
    cardNumber_ = new QSpinBox(card);
    cardNumber_->setObjectName(QStringLiteral("SpinEditCardNumber"));
    // The spin box takes its bounds from the settings definition, so stored card numbers and typed
    // ones share one range.
    cardNumber_->setRange(settings::Properties::CardNumber.range.minimum,
                          settings::Properties::CardNumber.range.maximum);
    cardNumber_->setValue(1);
    card->layout()->addWidget(cardNumber_);

    QGroupBox* light = NewGroup(Client(), QStringLiteral("Сделать светлыми"), column);
    captionLight_ = NewButton<QCheckBox>(light, "CBLightHeader", QStringLiteral("Заголовок"));
    frameLight_ = NewButton<QCheckBox>(light, "CBLightFrame", QStringLiteral("Рамка"));
    setLight_ = NewButton<QCheckBox>(light, "CBLightSetName", QStringLiteral("Название сета"));
    cardNumberLight_ =
        NewButton<QCheckBox>(light, "CBLightCardNumber", QStringLiteral("Номер карточки"));
    for (QCheckBox* box : {captionLight_, frameLight_, setLight_, cardNumberLight_}) {
        light->layout()->addWidget(box);
    }

    QGroupBox* type = NewGroup(Client(), QStringLiteral("Тип карточки"), column);
    common_ = NewButton<QRadioButton>(type, "RBCommon", QStringLiteral("Обычная"));
    rare_ = NewButton<QRadioButton>(type, "RBRare", QStringLiteral("Редкая"));
    unique_ = NewButton<QRadioButton>(type, "RBUnique", QStringLiteral("Уникальная"));
    common_->setChecked(true);
    for (QRadioButton* rb : {common_, rare_, unique_}) {
        type->layout()->addWidget(rb);
    }
    column->addStretch(1);
    // Exactly these six groups are hidden by SetCompact; anything added outside this list stays
    // visible when folded.
    groups_ = {name, number, set, card, light, type};
}

void CardPropertiesWindow::SetCard(CardWidget* card) {
    card_ = card;
    // The template switch changes the fonts, and with them what fits.
    connect(card_, &CardWidget::CardComposed, this, &CardPropertiesWindow::RefreshFitNotices);
}

template <typename F>
void CardPropertiesWindow::WithCard(F&& f) {
    // Before a card is set, control changes are dropped; PushAllToCard can send them all later.
    if (card_ != nullptr) {
        card_->ChangeAttributes(f);
        RefreshFitNotices();
    }
}

// The composer knows its fonts and the card's layout; the window only shows its answer.
void CardPropertiesWindow::RefreshFitNotices() {
    // Requires card_ to be set; WithCard checks it, and the CardComposed connection exists only
    // once SetCard has run.
    const CardComposer& c = card_->Composer();
    gameNameNotice_->setVisible(!c.GameNameFits(Cp1251Text(gameName_)));
    gameName2Notice_->setVisible(!c.GameNameFits(Cp1251Text(gameName2_)));
    setNameNotice_->setVisible(!c.SetNameFits(Cp1251Text(setName_)));
}

void CardPropertiesWindow::ConnectHandlers() {
    connect(showCompiled_, &QCheckBox::toggled, this,
            [this](bool on) { WithCard([on](CardComposer& c) { c.SetShowCompiled(on); }); });
    connect(gameName_, &QLineEdit::textChanged, this, [this] {
        WithCard([this](CardComposer& c) { c.SetGameName(Cp1251Text(gameName_)); });
    });
    connect(gameName2_, &QLineEdit::textChanged, this, [this] {
        WithCard([this](CardComposer& c) { c.SetGameName2(Cp1251Text(gameName2_)); });
    });
    connect(centerGameName_, &QCheckBox::toggled, this,
            [this](bool on) { WithCard([on](CardComposer& c) { c.SetCenterGameName(on); }); });
    connect(gameNumber_, &QLineEdit::textChanged, this, [this] {
        WithCard([this](CardComposer& c) { c.SetGameNumber(Cp1251Text(gameNumber_)); });
    });
    connect(setName_, &QLineEdit::textChanged, this,
            [this] { WithCard([this](CardComposer& c) { c.SetSetName(Cp1251Text(setName_)); }); });
    connect(cardNumber_, &QSpinBox::valueChanged, this,
            [this](int value) { WithCard([value](CardComposer& c) { c.SetCardNumber(value); }); });
    // Pairs each lightness box with the composer setter it drives, so one loop connects all four.
    const std::pair<QCheckBox*, void (CardComposer::*)(bool)> lights[] = {
        {captionLight_, &CardComposer::SetCaptionLight},
        {frameLight_, &CardComposer::SetFrameLight},
        {setLight_, &CardComposer::SetSetLight},
        {cardNumberLight_, &CardComposer::SetCardNumberLight},
    };
    for (const auto& [box, setter] : lights) {
        // The structured binding is copied into an init-capture because a lambda cannot capture a
        // structured binding directly before C++20; the inner lambda may capture by reference
        // since WithCard runs it at once.
        connect(box, &QCheckBox::toggled, this, [this, setter = setter](bool on) {
            WithCard([&](CardComposer& c) { (c.*setter)(on); });
        });
    }
    const std::pair<QRadioButton*, CardKind> types[] = {
        {common_, CardKind::Common}, {rare_, CardKind::Rare}, {unique_, CardKind::Unique}};
    for (const auto& [button, cardType] : types) {
        // toggled fires for both the button being unchecked and the one being checked; acting only
        // when on is true sets the type once per switch.
        connect(button, &QRadioButton::toggled, this, [this, cardType = cardType](bool on) {
            if (on) {
                WithCard([&](CardComposer& c) { c.SetCardType(cardType); });
            }
        });
    }
}

CardAttributes CardPropertiesWindow::Attributes() const {
    // Starting from the composer's attributes keeps the fields no control shows, such as the
    // template; every shown field is overwritten below.
    CardAttributes a = card_ != nullptr ? card_->Composer().Attributes() : CardAttributes{};
    a.GameName = Cp1251Text(gameName_);
    a.GameName2 = Cp1251Text(gameName2_);
    a.CenterGameName = centerGameName_->isChecked();
    a.GameNumber = Cp1251Text(gameNumber_);
    a.SetName = Cp1251Text(setName_);
    a.CardNumber = cardNumber_->value();
    // With no radio button checked, the type falls back to Common.
    a.CardType = rare_->isChecked()     ? CardKind::Rare
                 : unique_->isChecked() ? CardKind::Unique
                                        : CardKind::Common;
    a.CaptionLight = captionLight_->isChecked();
    a.FrameLight = frameLight_->isChecked();
    a.SetLight = setLight_->isChecked();
    a.CardNumberLight = cardNumberLight_->isChecked();
    return a;
}

void CardPropertiesWindow::ShowAttributes(const CardAttributes& a) {
    // Each setter emits its change signal when the value differs, so the card follows through the
    // usual handlers; unchanged values send nothing.
    ShowText(gameName_, a.GameName);
    ShowText(gameName2_, a.GameName2);
    ShowText(setName_, a.SetName);
    cardNumber_->setValue(a.CardNumber);
    setLight_->setChecked(a.SetLight);
    cardNumberLight_->setChecked(a.CardNumberLight);
    frameLight_->setChecked(a.FrameLight);
    captionLight_->setChecked(a.CaptionLight);
    centerGameName_->setChecked(a.CenterGameName);
    ShowText(gameNumber_, a.GameNumber);
    (a.CardType == CardKind::Rare     ? rare_
     : a.CardType == CardKind::Unique ? unique_
                                      : common_)
        ->setChecked(true);
}

void CardPropertiesWindow::SetGameNumber(const QString& id) {
    QString text = id;
    // setText does not run the validator, so its fixup is applied first to make the ID match what
    // typing would have produced.
    gameNumber_->validator()->fixup(text);
    gameNumber_->setText(text);
}

void CardPropertiesWindow::SetShowCompiled(bool show) {
    showCompiled_->setChecked(show);
}

void CardPropertiesWindow::PushAllToCard() {
    WithCard([this](CardComposer& c) {
        // Read inside the change so that the whole set, including the "show composed" flag,
        // reaches the composer in one ChangeAttributes call and at most one recomposition.
        const CardAttributes a = Attributes();
        c.SetShowCompiled(showCompiled_->isChecked());
        c.SetAttributes(a);
    });
}

void CardPropertiesWindow::SetCompact(bool compact) {
    // Repeating the current state would rerun the resize and move the window for nothing.
    if (compact == compact_) {
        return;
    }
    compact_ = compact;
    for (QGroupBox* group : groups_) {
        group->setVisible(!compact);
    }
    FitToContents();
    ShowSizeButton();
}

// The designed size, or more where the font needs it, so that no control is cut off.
void CardPropertiesWindow::FitToContents() {
    // Each layout from the controls up to the window, so that hidden groups leave the size
    // hints now rather than at the next event loop pass.
    for (QWidget* w = Client(); w != nullptr; w = w == this ? nullptr : w->parentWidget()) {
        w->layout()->activate();
    }
    // Taken after the layouts are activated, so hidden groups no longer count toward it.
    const QSize needed = minimumSizeHint();
    // Folding changes only the height: the width the full layout needed stays.
    setFixedSize(std::max({kWidth, needed.width(), compact_ ? width() : 0}),
                 std::max(compact_ ? kCompactHeight : kFullHeight, needed.height()));
    // Unfolded near the bottom of the screen, the window would grow off it.
    if (isVisible()) {
        HoldOnScreen(*this);
    }
}

// The arrow points the way the button will fold the window.
void CardPropertiesWindow::ShowSizeButton() {
    sizeButton_->setIcon(TriangleIcon(!compact_, Qt::white));
    sizeButton_->setToolTip(compact_ ? QStringLiteral("Развернуть") : QStringLiteral("Свернуть"));
}

bool CardPropertiesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == gameNumber_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Matches Ctrl alone; Ctrl+Shift+F and other combinations reach the edit as usual.
        if (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier) {
            emit SearchIdRequested();
            // Returning true consumes the key, so the edit never receives it.
            return true;
        }
    }
    return ToolWindow::eventFilter(watched, event);
}

}  // namespace kw
