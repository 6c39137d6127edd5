/*
 * Pairs a spin box with a unit list so that one size can be read as pixels or as a percentage of
 * base_, converting through the onesize functions. Every edit to the value reaches ValueChange,
 * which, while the field is linked, pushes its percentage to the partner through SyncPartner. A
 * unit change reads the percentage in the old unit, switches decimals and range, and writes the
 * same percentage back in the new unit.
 */
#include "app/widgets/SizeField.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>

#include "editing/OneSizeValue.h"

namespace kw {

SizeField::SizeField(QWidget* parent) : QWidget(parent) {
    valueEdit_ = new QDoubleSpinBox(this);
    valueEdit_->setObjectName(QStringLiteral("SpinEdit"));
    valueEdit_->setDecimals(onesize::kPointLimits.decimals);
    valueEdit_->setRange(onesize::kPointLimits.minimum, onesize::kPointLimits.maximum);
    valueEdit_->setValue(1);
    // Each keystroke that makes a valid number emits valueChanged, so a linked partner follows
    // while the user types.
    valueEdit_->setKeyboardTracking(true);
    unitBox_ = new QComboBox(this);
    unitBox_->setObjectName(QStringLiteral("ComboBoxType"));
    unitBox_->addItems({QStringLiteral("точки"), QStringLiteral("%")});
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(valueEdit_, 1);
    row->addWidget(unitBox_);
    setFocusProxy(valueEdit_);
    connect(valueEdit_, &QDoubleSpinBox::valueChanged, this, &SizeField::ValueChange);
    connect(unitBox_, &QComboBox::currentIndexChanged, this, &SizeField::UnitChange);
}

void SizeField::SetBase(int pixels) {
    base_ = pixels;
    SetPercent(100.0);
}

int SizeField::GetPoints() const {
    return onesize::PointsOf(valueEdit_->value(), SelectedUnit(), base_);
}

double SizeField::GetPercent() const {
    // Text being typed that does not read as a number counts as 100 %.
    QString text = valueEdit_->cleanText();
    int pos = 0;
    std::optional<double> value;
    if (valueEdit_->validate(text, pos) == QValidator::Acceptable) {
        value = valueEdit_->valueFromText(text);
    }
    // This uses unit_ rather than SelectedUnit because inside UnitChange the list already shows
    // the new unit while the text is still in the old one.
    return onesize::PercentOf(value, unit_, base_);
}

void SizeField::SetPercent(double percent) {
    valueEdit_->setValue(onesize::ValueFor(percent, SelectedUnit(), base_));
}

void SizeField::SetLinked(bool linked) {
    linked_ = linked;
    // Of two linked frames the one earlier in the tab order takes over the other's percentage.
    if (linked_ && partner_ != nullptr && partner_->tabIndex_ < tabIndex_) {
        SyncPartner();
    }
}

void SizeField::SyncPartner() {
    if (partner_ == nullptr) {
        return;
    }
    // Marking the partner busy stops its own ValueChange from syncing back to this field, which
    // would loop.
    partner_->busy_ = true;
    partner_->SetPercent(GetPercent());
    partner_->busy_ = false;
}

void SizeField::SelectValue() {
    valueEdit_->setFocus();
    valueEdit_->selectAll();
}

void SizeField::ValueChange() {
    if (!busy_ && linked_) {
        SyncPartner();
    }
}

// A unit change shows the same size in the new unit; it is not passed on to the partner.
void SizeField::UnitChange(int index) {
    busy_ = true;
    const double percent = GetPercent();
    const auto unit = static_cast<onesize::Unit>(index);
    const onesize::Limits limits = onesize::LimitsOf(unit);
    valueEdit_->setDecimals(limits.decimals);
    // The new range is set before SetPercent, since setValue clamps to whatever range is in force.
    valueEdit_->setRange(limits.minimum, limits.maximum);
    unit_ = unit;
    SetPercent(percent);
    busy_ = false;
}

onesize::Unit SizeField::SelectedUnit() const {
    return static_cast<onesize::Unit>(unitBox_->currentIndex());
}

}  // namespace kw
