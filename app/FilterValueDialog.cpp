/*
 * Asks for a filter's single value with one slider whose range and default depend on the
 * parameter. For a radius, the slider runs from 0 to 50 in tenths, starting at 10, and Radius
 * divides by ten. For a sampling box, it runs from 1 to 50, starting at 5, and SamplingBox returns
 * the raw value. The label tracks the slider through UpdateLabel.
 */
#include "app/FilterValueDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "app/widgets/DialogButtonRow.h"

namespace kw {

FilterValueDialog::FilterValueDialog(QWidget* owner, FilterParameter parameter,
                                     const QString& filterCaption)
    : QDialog(owner), parameter_(parameter) {
    setWindowTitle(QStringLiteral("Фильтр: ") + filterCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    label1_ = new QLabel(this);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("SliderValue"));
    slider_->setTickPosition(QSlider::TicksBothSides);
    slider_->setTickInterval(5);
    slider_->setMinimumWidth(240);
    auto* column = new QVBoxLayout(this);
    column->addWidget(label1_);
    column->addWidget(slider_);
    column->addWidget(NewDialogButtonRow(this));
    column->setSizeConstraint(QLayout::SetFixedSize);
    connect(slider_, &QSlider::valueChanged, this, &FilterValueDialog::UpdateLabel);
    // Nothing is remembered between uses: every dialog starts at the default.
    if (AsksRadius()) {
        // The range is set before the value, so the default is never clamped to the previous
        // range.
        slider_->setRange(0, 50);
        slider_->setValue(10);
    } else {
        slider_->setRange(1, 50);
        slider_->setValue(5);
    }
    // Called explicitly, because setValue emits valueChanged only when the value changes.
    UpdateLabel();
}

float FilterValueDialog::Radius() const {
    // Slider position 37 gives 3.7, and the default 10 gives 1.0.
    return static_cast<float>(slider_->value()) / 10.0f;
}

int FilterValueDialog::SamplingBox() const {
    // Reads the same slider as Radius; callers choose by the parameter the dialog was built for.
    return slider_->value();
}

void FilterValueDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    UpdateLabel();
}

void FilterValueDialog::UpdateLabel() {
    const int position = slider_->value();
    label1_->setText(AsksRadius()
                         ? QStringLiteral("Радиус (%1.%2):").arg(position / 10).arg(position % 10)
                         : QStringLiteral("Радиус (%1):").arg(position));
}

}  // namespace kw
