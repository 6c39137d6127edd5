/*
 * Builds the gallery parameters dialog and maps a GalleryParams record to its widgets and back.
 * FillFrom decodes the record's packed fields into checks, radio buttons and spin boxes. Values
 * encodes them again into a copy of the record given at construction, so fields the dialog does
 * not show pass through unchanged. The handlers of the check boxes that enable other widgets are
 * run by hand after filling. The Сохранить button stores the current values as defaults for new
 * galleries without closing the dialog.
 */
#include "app/gallery/GalleryParamsDialog.h"

#include <cmath>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/widgets/DialogButtonRow.h"
#include "app/widgets/DialogFields.h"
#include "app/widgets/FittingScrollArea.h"
#include "app/widgets/NamedWidget.h"
#include "app/widgets/StyleIcon.h"
#include "app/widgets/TextValidators.h"
#include "base/RandomGenerator.h"
#include "gallery/GalleryDefaults.h"
#include "settings/IniFile.h"
#include "settings/SettingsKeys.h"

namespace kw {
namespace {

QGroupBox* NewGroup(QWidget* parent, const char* name, const QString& title,
                    std::initializer_list<QWidget*> widgets) {
    // Each widget is reparented to the group as it is added. Widgets made without a parent, and
    // groups made with nullptr, therefore end up owned by the dialog once an outer group or layout
    // takes them.
    auto* group = Named(new QGroupBox(title, parent), name);
    auto* layout = new QVBoxLayout(group);
    for (QWidget* widget : widgets) {
        widget->setParent(group);
        layout->addWidget(widget);
    }
    return group;
}

// A row of widgets as one widget, so that groups can hold it like any other.
QWidget* NewRow(std::initializer_list<QWidget*> widgets) {
    // Made without a parent, which NewGroup or a layout gives it later. Zero margins make the row
    // take no more inset than a single widget would.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets) {
        layout->addWidget(widget);
    }
    return row;
}

namespace keys = settings::GalleryDefaults;
// The seed spin box runs from 0 to this maximum. 0 is the value the clear button sets, which its
// tooltip calls no shuffling.
constexpr int kMaxSeed = keys::GeneratorSeed.range.maximum;

}  // namespace

GalleryParamsDialog::GalleryParamsDialog(QWidget* parent, const GalleryParams& params,
                                         AskFunction ask, std::filesystem::path settingsPath)
    : QDialog(parent),
      params_(params),
      ask_(std::move(ask)),
      settingsPath_(std::move(settingsPath)) {
    setObjectName(QStringLiteral("FormGallerySetupSet"));
    setWindowTitle(QStringLiteral("Параметры галереи"));

    setName_ = NewCodeEdit(this, "EditSetName", static_cast<int>(GalleryParams::kSetNameCapacity));
    original_ = Named(new QRadioButton(QStringLiteral("\"Оригинальный\"")), "RBOriginal");
    vantrel_ = Named(new QRadioButton(QStringLiteral("Vantrel Template")), "RBVantrel");
    auto* templates = NewGroup(this, "GroupBox2", QStringLiteral("Шаблон"), {original_, vantrel_});

    comment_ = NewNamedEdit(nullptr, "EditComment",
                            static_cast<int>(GalleryParams::kCommentCapacity), new Cp1251Validator);
    qualityLabel_ = Named(new QLabel, "Label3");
    quality_ = Named(new QSlider(Qt::Horizontal), "TrackBarQuality");
    quality_->setRange(keys::JpegQuality.range.minimum, keys::JpegQuality.range.maximum);
    quality_->setTickPosition(QSlider::TicksBothSides);
    quality_->setTickInterval(10);
    connect(quality_, &QSlider::valueChanged, this, &GalleryParamsDialog::QualityChanged);
    maxSize_ =
        Named(new QCheckBox(QStringLiteral("Максимальный размер файла (kb):")), "CheckBoxMaxSize");
    connect(maxSize_, &QCheckBox::toggled, this, &GalleryParamsDialog::MaxSizeClicked);
    maxSizeKb_ = Named(new QSpinBox, "SpinEditMaxSize");
    maxSizeKb_->setRange(keys::JpegSize.range.minimum, keys::JpegSize.range.maximum);
    replace_ = Named(new QRadioButton(QStringLiteral("Заменять")), "RBReplace");
    skip_ = Named(new QRadioButton(QStringLiteral("Пропускать")), "RBSkip");
    askExisting_ = Named(new QRadioButton(QStringLiteral("Спрашивать")), "RBAsk");
    auto* existing = NewGroup(nullptr, "GroupBox1", QStringLiteral("Существующие карточки:"),
                              {replace_, skip_, askExisting_});
    auto* batch = NewGroup(this, "GroupBox3", QStringLiteral("Групповое сохранение"),
                           {Named(new QLabel(QStringLiteral("Комментарий:")), "Label2"), comment_,
                            qualityLabel_, quality_, NewRow({maxSize_, maxSizeKb_}), existing});

    sfv_ = Named(new QCheckBox(QStringLiteral("Создавать SFV")), "CBCRCSVF");
    txt_ =
        Named(new QCheckBox(QStringLiteral("Создавать TXT (для VX Pixmint Viewer'a)")), "CBCRCPXV");
    auto* lists = NewGroup(this, "GroupBox4", QStringLiteral("Контрольные суммы"), {sfv_, txt_});

    seed_ = Named(new QSpinBox, "SpinEditSeedInit");
    seed_->setRange(0, kMaxSeed);
    seedRandom_ = Named(new QToolButton, "SpeedButtonSeedRandom");
    seedRandom_->setIcon(StyleIcon(QStyle::SP_BrowserReload, *style()));
    seedRandom_->setToolTip(QStringLiteral("Случайное значение"));
    connect(seedRandom_, &QToolButton::clicked, this,
            [this] { seed_->setValue(static_cast<int>(Random(kMaxSeed))); });
    seedClear_ = Named(new QToolButton, "SpeedButtonSeedClear");
    seedClear_->setIcon(StyleIcon(QStyle::SP_DialogResetButton, *style()));
    seedClear_->setToolTip(QStringLiteral("Не перемешивать (0)"));
    connect(seedClear_, &QToolButton::clicked, this, [this] { seed_->setValue(0); });
    seedLock_ = Named(new QCheckBox(QStringLiteral("Заблокировать")), "CBSeedInitLock");
    connect(seedLock_, &QCheckBox::toggled, this, &GalleryParamsDialog::SeedLockClicked);
    auto* shuffle = NewGroup(this, "GroupBox5", QStringLiteral("Перемешивать номера файлов"),
                             {Named(new QLabel(QStringLiteral("Значение генератора:")), "Label4"),
                              NewRow({seed_, seedRandom_, seedClear_}), seedLock_});

    QDialogButtonBox* buttons = NewDialogButtonRow(this);
    QPushButton* saveDefaults =
        buttons->addButton(QStringLiteral("Сохранить"), QDialogButtonBox::ActionRole);
    saveDefaults->setObjectName(QStringLiteral("BitBtnSaveDefaults"));
    saveDefaults->setToolTip(QStringLiteral("Настройки по умолчанию для новых галерей"));
    saveDefaults->setAutoDefault(false);
    connect(saveDefaults, &QPushButton::clicked, this, &GalleryParamsDialog::SaveDefaults);

    auto* fields = new QWidget;
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(Named(new QLabel(QStringLiteral("Название сета:")), "Label1"));
    for (QWidget* widget : {static_cast<QWidget*>(setName_), static_cast<QWidget*>(templates),
                            static_cast<QWidget*>(batch), static_cast<QWidget*>(lists),
                            static_cast<QWidget*>(shuffle)}) {
        column->addWidget(widget);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new FittingScrollArea(fields));
    layout->addWidget(buttons);
    FillFrom(params);
    // At least 298 pixels wide; unlike the card dialog, this one stays resizable.
    resize(std::max(298, sizeHint().width()), sizeHint().height());
}

void GalleryParamsDialog::FillFrom(const GalleryParams& p) {
    setName_->setText(FieldText(p.SetName()));
    comment_->setText(FieldText(p.Comment()));
    quality_->setValue(p.JpegQuality());
    // Called by hand because QSlider emits valueChanged only when the value changes. Without this
    // call, a quality equal to the slider's starting value would leave the label empty.
    QualityChanged(quality_->value());
    (p.TemplateIndex() == 1 ? original_ : vantrel_)->setChecked(p.TemplateIndex() <= 1);
    // The limit packs both fields: a value above 1000 means the check is on, and the remainder is
    // the size in kb. For example, 1250 gives a checked box with 250 kb, while 300 gives an
    // unchecked box that still shows 300. Values writes 1000 + kb, or kb alone.
    maxSize_->setChecked(p.JpegLimit() > 1000);
    maxSizeKb_->setValue(p.JpegLimit() % 1000);
    // Run by hand for the same reason as QualityChanged: toggled is emitted only on a change.
    MaxSizeClicked();
    sfv_->setChecked(p.CRCSfv() == 1);
    txt_->setChecked(p.CRCTxt() == 1);
    const uint8_t mode = p.ReplaceMode();
    replace_->setChecked(mode == static_cast<uint8_t>(FileReplaceMode::Replace));
    skip_->setChecked(mode == static_cast<uint8_t>(FileReplaceMode::Skip));
    // A mode that matches none of the three leaves all three buttons unchecked, and Values then
    // writes Ask.
    askExisting_->setChecked(mode == static_cast<uint8_t>(FileReplaceMode::Ask));
    // A negative seed is shown as 0.
    seed_->setValue(std::max(0, p.GeneratorSeed()));
    seedLock_->setChecked(p.GeneratorLock() == 1);
    // Run by hand so that the read-only state and the two seed buttons follow the loaded lock.
    SeedLockClicked();
}

GalleryParams GalleryParamsDialog::Values() const {
    // Starts from the record given at construction, so anything the widgets do not cover is kept.
    GalleryParams p = params_;
    p.SetSetName(StoredText(setName_->text(), static_cast<int>(GalleryParams::kSetNameCapacity)));
    p.SetTemplateIndex(original_->isChecked() ? 1 : 0);
    p.SetComment(StoredText(comment_->text(), static_cast<int>(GalleryParams::kCommentCapacity)));
    p.SetJpegQuality(quality_->value());
    // The inverse of FillFrom: a checked box with 250 kb gives 1250.
    p.SetJpegLimit(static_cast<uint16_t>((maxSize_->isChecked() ? 1000 : 0) + maxSizeKb_->value()));
    p.SetCRCSfv(sfv_->isChecked() ? 1 : 0);
    p.SetCRCTxt(txt_->isChecked() ? 1 : 0);
    p.SetReplaceMode(replace_->isChecked() ? FileReplaceMode::Replace
                     : skip_->isChecked()  ? FileReplaceMode::Skip
                                           : FileReplaceMode::Ask);
    p.SetGeneratorSeed(seed_->value());
    p.SetGeneratorLock(seedLock_->isChecked() ? 1 : 0);
    return p;
}

void GalleryParamsDialog::QualityChanged(int position) {
    qualityLabel_->setText(QStringLiteral("Качество JPEG (%1):").arg(position));
}

// With a size limit the export searches the quality itself.
void GalleryParamsDialog::MaxSizeClicked() {
    // Exactly one of the two is enabled: the quality slider when there is no limit, the size box
    // when there is one.
    quality_->setEnabled(!maxSize_->isChecked());
    maxSizeKb_->setEnabled(maxSize_->isChecked());
}

void GalleryParamsDialog::SeedLockClicked() {
    seed_->setReadOnly(seedLock_->isChecked());
    // Reads the read-only state just set, so both seed buttons are disabled exactly while the seed
    // is locked.
    seedRandom_->setEnabled(!seed_->isReadOnly());
    seedClear_->setEnabled(!seed_->isReadOnly());
}

void GalleryParamsDialog::SaveDefaults() {
    const QMessageBox::StandardButton answer =
        ask_(this, {QMessageBox::Question, QStringLiteral("Внимание"),
                    QStringLiteral("Использовать текущие настройки как настройки по умолчанию?\n"
                                   "Отмена - сброс настроек по умолчанию"),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    // Closing the box must not erase the defaults.
                    QMessageBox::No});
    // The settings file is opened only after the answer, and Values is taken from the widgets as
    // they stand. The defaults can therefore be saved even if the dialog is later cancelled.
    IniFile settings(settingsPath_);
    // Yes saves the current values, and Cancel becomes SaveDefaultsAnswer::Cancel, which the
    // question calls a reset of the defaults. No, or closing the box, maps to No.
    AnswerSaveDefaults(answer == QMessageBox::Yes      ? SaveDefaultsAnswer::Yes
                       : answer == QMessageBox::Cancel ? SaveDefaultsAnswer::Cancel
                                                       : SaveDefaultsAnswer::No,
                       Values(), settings);
}

}  // namespace kw
