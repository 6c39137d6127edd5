#include "app/FilterValueDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace kw {

FilterValueDialog::FilterValueDialog(QWidget* owner, Mode mode, const QString& filterCaption)
    : QDialog(owner), mode_(mode) {
    setWindowTitle(QStringLiteral("Фильтр: ") + filterCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    label1_ = new QLabel(this);
    SliderValue = new QSlider(Qt::Horizontal, this);
    SliderValue->setObjectName(QStringLiteral("SliderValue"));
    SliderValue->setTickPosition(QSlider::TicksBothSides);
    SliderValue->setTickInterval(5);
    SliderValue->setMinimumWidth(240);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("Готово"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addWidget(label1_);
    column->addWidget(SliderValue);
    column->addWidget(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);
    connect(SliderValue, &QSlider::valueChanged, this, &FilterValueDialog::UpdateLabel);
    // Nothing is remembered between uses: every dialog starts at the default.
    if (mode_ == Radius) {
        SliderValue->setRange(0, 50);
        SliderValue->setValue(10);
    } else {
        SliderValue->setRange(1, 50);
        SliderValue->setValue(5);
    }
    UpdateLabel();
}

void FilterValueDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    UpdateLabel();
}

void FilterValueDialog::UpdateLabel() {
    const int position = SliderValue->value();
    label1_->setText(mode_ == Radius
                         ? QStringLiteral("Радиус (%1.%2):").arg(position / 10).arg(position % 10)
                         : QStringLiteral("Радиус (%1):").arg(position));
}

}  // namespace kw
