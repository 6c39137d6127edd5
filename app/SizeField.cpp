/*
 * A size entry holding one dimension as a value in points or percent of a base pixel size,
 * converted through the onesize helpers. Two fields linked as partners copy each other's
 * percentage as values change, and busy_ stops the copy from echoing back.
 */
#include "app/SizeField.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>

#include "editing/OneSizeValue.h"

namespace kw {

SizeField::SizeField(QWidget* parent) : QWidget(parent) {
    SpinEdit = new QDoubleSpinBox(this);
    SpinEdit->setObjectName(QStringLiteral("SpinEdit"));
    SpinEdit->setDecimals(onesize::kPointLimits.decimals);
    SpinEdit->setRange(onesize::kPointLimits.minimum, onesize::kPointLimits.maximum);
    SpinEdit->setValue(1);
    // Keyboard tracking makes valueChanged fire on each keystroke, so a linked partner follows
    // while typing.
    SpinEdit->setKeyboardTracking(true);
    ComboBoxType = new QComboBox(this);
    ComboBoxType->setObjectName(QStringLiteral("ComboBoxType"));
    ComboBoxType->addItems({QStringLiteral("точки"), QStringLiteral("%")});
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(SpinEdit, 1);
    row->addWidget(ComboBoxType);
    // Focus given to the field lands in the number box.
    setFocusProxy(SpinEdit);
    connect(SpinEdit, &QDoubleSpinBox::valueChanged, this, &SizeField::SpinEditChange);
    connect(ComboBoxType, &QComboBox::currentIndexChanged, this, &SizeField::ComboBoxTypeChange);
}

void SizeField::SetBase(int pixels) {
    base_ = pixels;
    SetPercent(100.0);
}

int SizeField::GetPoints() const {
    return onesize::PointsOf(SpinEdit->value(), SelectedUnit(), base_);
}

double SizeField::GetPercent() const {
    // Text being typed that does not read as a number counts as 100 %.
    QString text = SpinEdit->cleanText();
    int pos = 0;
    std::optional<double> value;
    if (SpinEdit->validate(text, pos) == QValidator::Acceptable) {
        value = SpinEdit->valueFromText(text);
    }
    // Uses unit_, not the combo box, so during a unit change the text is still read in the unit it
    // was typed in.
    return onesize::PercentOf(value, unit_, base_);
}

void SizeField::SetPercent(double percent) {
    SpinEdit->setValue(onesize::ValueFor(percent, SelectedUnit(), base_));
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
    // busy_ on the partner keeps its SpinEditChange from syncing back into this field, which would
    // loop.
    partner_->busy_ = true;
    partner_->SetPercent(GetPercent());
    partner_->busy_ = false;
}

void SizeField::SpinEditChange() {
    if (!busy_ && linked_) {
        SyncPartner();
    }
}

// A unit change shows the same size in the new unit; it is not passed on to the partner.
void SizeField::ComboBoxTypeChange(int index) {
    // Also keeps the range and value changes below from reaching the partner.
    busy_ = true;
    const double percent = GetPercent();
    const auto unit = static_cast<onesize::Unit>(index);
    const onesize::Limits limits = onesize::LimitsOf(unit);
    SpinEdit->setDecimals(limits.decimals);
    SpinEdit->setRange(limits.minimum, limits.maximum);
    // unit_ changes only after the percentage was read in the old unit; SetPercent then converts
    // by the combo box's new unit.
    unit_ = unit;
    SetPercent(percent);
    busy_ = false;
}

onesize::Unit SizeField::SelectedUnit() const {
    return static_cast<onesize::Unit>(ComboBoxType->currentIndex());
}

}  // namespace kw
