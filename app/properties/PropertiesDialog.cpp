/*
 * Builds the three-tab options dialog from small helpers that stack widgets into titled groups and
 * groups into pages. FillFrom fills the controls from a ProgramOptions, and Values reads them back
 * into a copy of that same ProgramOptions. The hot-key tab is a ShortcutListPage that edits the
 * caller's table directly; the other tabs only change widgets until Values is read. accept checks
 * the catalogue site before letting the dialog close.
 */
#include "app/properties/PropertiesDialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/properties/ShortcutListPage.h"
#include "app/widgets/DialogButtonRow.h"
#include "app/widgets/FittingScrollArea.h"
#include "app/widgets/NamedWidget.h"
#include "catalogue/CatalogueSite.h"
#include "settings/SettingsKeys.h"

namespace kw {
namespace {

// A spin field over the values its settings key may take.
QSpinBox* NewSpin(const char* name, const settings::IntKey& key) {
    // The range comes from the settings key, so the spin box cannot go outside the key's stored
    // range.
    auto* spin = Named(new QSpinBox, name);
    spin->setRange(key.range.minimum, key.range.maximum);
    return spin;
}

// A titled group: the widgets one under another, then the labelled fields.
QGroupBox* NewGroup(const QString& title, std::initializer_list<QWidget*> widgets,
                    std::initializer_list<std::pair<QString, QWidget*>> fields = {}) {
    auto* group = new QGroupBox(title);
    auto* layout = new QVBoxLayout(group);
    for (QWidget* widget : widgets) {
        layout->addWidget(widget);
    }
    // Groups with no labelled fields get no form layout.
    if (fields.size() > 0) {
        auto* form = new QFormLayout;
        for (const auto& [label, field] : fields) {
            form->addRow(label, field);
        }
        layout->addLayout(form);
    }
    return group;
}

QWidget* NewPage(std::initializer_list<QWidget*> groups) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    for (QWidget* group : groups) {
        layout->addWidget(group);
    }
    // The stretch keeps the groups packed at the top of a taller page.
    layout->addStretch();
    return page;
}

// The quick-scaling filters in the order of their stored numbers.
const QStringList& FilterNames() {
    // A combo box index is used as the stored filter number in both directions: FillFrom goes
    // through NumberOf and Values through a cast. This order must therefore match those numbers.
    static const QStringList names = {
        QStringLiteral("Box"),      QStringLiteral("Triangle"),         QStringLiteral("Hermite"),
        QStringLiteral("Bell"),     QStringLiteral("B-Spline"),         QStringLiteral("Lanczos3"),
        QStringLiteral("Mitchell"), QStringLiteral("Nearest Neighbor"), QStringLiteral("Bilinear"),
        QStringLiteral("Bicubic")};
    return names;
}

}  // namespace

PropertiesDialog::PropertiesDialog(QWidget* parent, const ProgramOptions& options,
                                   ShortcutTable& keys, const ShortcutTable& defaults,
                                   PropertiesPrompts prompts)
    : QDialog(parent), loaded_(options), prompts_(prompts) {
    setObjectName(QStringLiteral("FormProperties"));
    setWindowTitle(QStringLiteral("Параметры"));
    pages_ = Named(new QTabWidget(this), "PageControl");
    // Every tab's caption in view: the dialog grows to them rather than scrolling the tabs.
    pages_->setUsesScrollButtons(false);
    pages_->addTab(Named(NewMainPage(), "TabSheetMain"), QStringLiteral("Основные"));
    pages_->addTab(Named(NewGalleryPage(), "TabSheet1"), QStringLiteral("Галерея"));
    shortcuts_ = Named(new ShortcutListPage(nullptr, keys, defaults, std::move(prompts)),
                       "TabSheetShortcuts");
    pages_->addTab(shortcuts_, QStringLiteral("Горячие клавиши"));
    pages_->setCurrentIndex(0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new FittingScrollArea(pages_));
    layout->addWidget(NewDialogButtonRow(this));
    // The controls are filled only after all tabs exist, since FillFrom touches widgets of both
    // option pages.
    FillFrom(options);
    const QSize hint = sizeHint();
    // The dialog is at least 313 by 397 pixels, and larger when the contents ask for more.
    resize(std::max(313, hint.width()), std::max(397, hint.height()));
}

QWidget* PropertiesDialog::NewMainPage() {
    // These buttons get no parent here; NewGroup's layouts place them in their groups.
    original_ = Named(new QRadioButton(QStringLiteral("\"Оригинальный\"")), "RBOriginal");
    vantrel_ = Named(new QRadioButton(QStringLiteral("Vantrel Template")), "RBVantrel");
    perCent_ = Named(new QRadioButton(QStringLiteral("Проценты")), "RBSizePerCent");
    points_ = Named(new QRadioButton(QStringLiteral("Точки")), "RBSizePoints");
    multiplier_ = NewSpin("SpinEditSizeValue", settings::Scale::Multiplier);
    filter_ = Named(new QComboBox, "ComboBoxFilter");
    filter_->addItems(FilterNames());
    registerPxk_ = Named(new QCheckBox(QStringLiteral("*.pxk")), "CBRegisterPXK");
    snapMain_ = Named(new QCheckBox(QStringLiteral("Главное окно")), "CBSnapMain");
    snapGallery_ = Named(new QCheckBox(QStringLiteral("Галерея")), "CBSnapGallery");
    snapZone_ = NewSpin("SpinEditSnapZone", settings::Snap::Zone);
    catalogueSite_ = Named(new QLineEdit, "EditCatalogueSite");
    catalogueSite_->setToolTip(
        QStringLiteral("Адрес страниц игр: кнопка «Обновить» списка игр ищет новые игры здесь, "
                       "дописывая номер игры в конец адреса (только http:// или https://)"));
    // Each group becomes its radio buttons' parent, so the template pair and the scaling pair are
    // exclusive separately.
    return NewPage(
        {NewGroup(QStringLiteral("Шаблон"), {original_, vantrel_}),
         NewGroup(
             QStringLiteral("Быстрое масштабирование"), {perCent_, points_},
             {{QStringLiteral("Множитель:"), multiplier_}, {QStringLiteral("Фильтр:"), filter_}}),
         NewGroup(QStringLiteral("Ассоциации файлов"), {registerPxk_}),
         NewGroup(QStringLiteral("Привязывать к краям экрана"), {snapMain_, snapGallery_},
                  {{QStringLiteral("Активная зона (пиксели):"), snapZone_}}),
         NewGroup(QStringLiteral("Сайт каталога игр"), {catalogueSite_})});
}

QWidget* PropertiesDialog::NewGalleryPage() {
    spacingH_ = NewSpin("SpinEditGalSpacingH", settings::Gallery::SpacingH);
    spacingV_ = NewSpin("SpinEditGalSpacingV", settings::Gallery::SpacingV);
    modal_ = Named(new QCheckBox(QStringLiteral("Модальное окно галереи")), "CBGalleryModal");
    scrollByRow_ =
        Named(new QCheckBox(QStringLiteral("Прокрутка мышью по рядам")), "CBScrollByRow");
    hintNumber_ =
        Named(new QCheckBox(QStringLiteral("Показывать номер карточки")), "CBCardHintNumber");
    hintGameId_ = Named(new QCheckBox(QStringLiteral("Показывать ID игры")), "CBCardHintGameID");
    hintGameName_ =
        Named(new QCheckBox(QStringLiteral("Показывать название игры")), "CBCardHintGameName");
    hintGameNameCut_ =
        Named(new QCheckBox(QStringLiteral("Сокращать название")), "CBCardHintGameNameCut");
    // Indented under the option it belongs to.
    auto* indented = new QWidget;
    auto* indent = new QHBoxLayout(indented);
    indent->setContentsMargins(20, 0, 0, 0);
    indent->addWidget(hintGameNameCut_);
    connect(hintGameName_, &QCheckBox::toggled, this, &PropertiesDialog::GameNameClicked);
    return NewPage({NewGroup(QStringLiteral("Расстояния между карточками"), {},
                             {{QStringLiteral("По горизонтали:"), spacingH_},
                              {QStringLiteral("По вертикали:"), spacingV_}}),
                    NewGroup(QStringLiteral("Разное"), {modal_, scrollByRow_}),
                    NewGroup(QStringLiteral("Подсказка к карточке"),
                             {hintNumber_, hintGameId_, hintGameName_, indented})});
}

void PropertiesDialog::FillFrom(const ProgramOptions& o) {
    // Template index 0 checks Vantrel and 1 checks the original. Any other value checks neither,
    // and Values then keeps the loaded number.
    vantrel_->setChecked(o.templateIndex == 0);
    original_->setChecked(o.templateIndex == 1);
    registerPxk_->setChecked(o.galleryFilesOpen);
    (o.scale.PerCent ? perCent_ : points_)->setChecked(true);
    multiplier_->setValue(o.scale.Multiplier);
    filter_->setCurrentIndex(NumberOf(o.scale.Filter));
    snapMain_->setChecked(o.snapMain);
    snapGallery_->setChecked(o.snapGallery);
    snapZone_->setValue(o.snapZone);
    spacingH_->setValue(o.spacingH);
    spacingV_->setValue(o.spacingV);
    modal_->setChecked(o.galleryModal);
    scrollByRow_->setChecked(o.scrollByRow);
    hintNumber_->setChecked(o.hints.CardNumber);
    hintGameId_->setChecked(o.hints.GameID);
    hintGameName_->setChecked(o.hints.GameName);
    hintGameNameCut_->setChecked(o.hints.CutGameName);
    // setChecked emits toggled only on a change, so without this call an unchecked name option
    // would leave the shortening box enabled.
    GameNameClicked();
    catalogueSite_->setText(QString::fromStdString(o.catalogueSite));
    // The start of a long address is shown rather than its end.
    catalogueSite_->setCursorPosition(0);
}

ProgramOptions PropertiesDialog::Values() const {
    // Starting from the loaded options keeps the template index when neither template button is
    // checked.
    ProgramOptions o = loaded_;
    if (original_->isChecked()) {
        o.templateIndex = 1;
    } else if (vantrel_->isChecked()) {
        o.templateIndex = 0;
    }
    o.galleryFilesOpen = registerPxk_->isChecked();
    o.scale.PerCent = perCent_->isChecked();
    o.scale.Multiplier = multiplier_->value();
    // The combo index becomes the filter's stored number.
    o.scale.Filter = static_cast<ResizeMethod>(filter_->currentIndex());
    o.snapMain = snapMain_->isChecked();
    o.snapGallery = snapGallery_->isChecked();
    o.snapZone = snapZone_->value();
    o.spacingH = spacingH_->value();
    o.spacingV = spacingV_->value();
    o.galleryModal = modal_->isChecked();
    o.scrollByRow = scrollByRow_->isChecked();
    // The hints are filled in the same order FillFrom reads them: number, game ID, name, shortened
    // name.
    o.hints = {hintNumber_->isChecked(), hintGameId_->isChecked(), hintGameName_->isChecked(),
               hintGameNameCut_->isChecked()};
    // Spaces around the address are dropped before it is checked or stored.
    o.catalogueSite = catalogueSite_->text().trimmed().toStdString();
    return o;
}

// A site the search could not ask is refused here, with the dialog left open on that field.
void PropertiesDialog::accept() {
    // An empty problem text means the address is accepted.
    const std::string problem = CatalogueSiteProblem(Values().catalogueSite);
    if (!problem.empty()) {
        // The site field is on the first tab, which is brought forward before the error is shown.
        pages_->setCurrentIndex(0);
        prompts_.showError(this, QString::fromStdString(problem));
        catalogueSite_->setFocus();
        // The whole address is selected so typing replaces it.
        catalogueSite_->selectAll();
        return;
    }
    // Only an accepted address reaches QDialog::accept and closes the dialog.
    QDialog::accept();
}

// Shortening applies only to a name that is shown.
void PropertiesDialog::GameNameClicked() {
    // Connected to toggled, whose bool is ignored; the state is read from the box itself.
    hintGameNameCut_->setEnabled(hintGameName_->isChecked());
}

}  // namespace kw
