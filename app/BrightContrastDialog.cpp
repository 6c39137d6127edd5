#include "app/BrightContrastDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace kw {
namespace {

QSlider* NewSlider(QWidget* parent, const char* name) {
    auto* slider = new QSlider(Qt::Horizontal, parent);
    slider->setObjectName(QString::fromLatin1(name));
    slider->setRange(-100, 100);
    slider->setTickInterval(10);
    slider->setTickPosition(QSlider::TicksBothSides);
    slider->setMinimumWidth(240);
    return slider;
}

}  // namespace

BrightContrastDialog::BrightContrastDialog(QWidget* owner, View view)
    : QDialog(owner), view_(std::move(view)) {
    setWindowTitle(QStringLiteral("Яркость/Контраст"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    label1_ = new QLabel(this);
    SliderBrightness = NewSlider(this, "SliderBrightness");
    label2_ = new QLabel(this);
    SliderContrast = NewSlider(this, "SliderContrast");
    CheckBoxPreview = new QCheckBox(QStringLiteral("Предварительный просмотр"), this);
    CheckBoxPreview->setObjectName(QStringLiteral("CheckBoxPreview"));

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("Готово"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* column = new QVBoxLayout(this);
    for (QWidget* w : {static_cast<QWidget*>(label1_), static_cast<QWidget*>(SliderBrightness),
                       static_cast<QWidget*>(label2_), static_cast<QWidget*>(SliderContrast),
                       static_cast<QWidget*>(CheckBoxPreview), static_cast<QWidget*>(buttons)}) {
        column->addWidget(w);
    }
    column->setSizeConstraint(QLayout::SetFixedSize);

    connect(SliderBrightness, &QSlider::valueChanged, this, [this] { UpdatePreview(false); });
    connect(SliderContrast, &QSlider::valueChanged, this, [this] { UpdatePreview(false); });
    connect(CheckBoxPreview, &QCheckBox::toggled, this,
            &BrightContrastDialog::CheckBoxPreviewClick);
}

void BrightContrastDialog::SetPicture(const Bitmap24& picture) {
    preview_.SetPicture(picture);
    shown_ = &preview_.Unadjusted();
}

void BrightContrastDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    SliderBrightness->setValue(0);
    SliderContrast->setValue(0);
    UpdatePreview(false);
}

void BrightContrastDialog::UpdatePreview(bool force) {
    label1_->setText(QStringLiteral("Яркость (%1):").arg(SliderBrightness->value()));
    label2_->setText(QStringLiteral("Контраст (%1):").arg(SliderContrast->value()));
    if (force || CheckBoxPreview->isChecked()) {
        shown_ = &preview_.Adjust(SliderBrightness->value(), SliderContrast->value());
        view_(*shown_);
    }
}

void BrightContrastDialog::CheckBoxPreviewClick(bool checked) {
    if (checked) {
        UpdatePreview(false);
    } else {
        shown_ = &preview_.Unadjusted();
        view_(*shown_);
    }
}

void BrightContrastDialog::done(int result) {
    // With the preview off the adjustment is made now, so that the view holds it.
    if (result == QDialog::Accepted) {
        UpdatePreview(true);
    }
    QDialog::done(result);
}

}  // namespace kw
