/*
 * Previews brightness and contrast on the main window's picture while two sliders move. Each
 * slider change refreshes the labels and, while the preview box is checked, hands
 * BrightContrastPreview's adjusted bitmap to the show callback. The adjusted_ flag records whether
 * the view currently shows an adjustment, so that unchecking the box or cancelling restores the
 * original only once. On OK the adjustment is forced even with the preview off, leaving the final
 * picture in the view for the caller.
 */
#include "app/BrightContrastDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "app/widgets/DialogButtonRow.h"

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

BrightContrastDialog::BrightContrastDialog(QWidget* owner, const Bitmap24& picture, Bitmap24& view,
                                           bool preview, View show)
    : QDialog(owner), show_(std::move(show)), preview_(picture, view) {
    setWindowTitle(QStringLiteral("Яркость/Контраст"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    label1_ = new QLabel(this);
    brightness_ = NewSlider(this, "SliderBrightness");
    label2_ = new QLabel(this);
    contrast_ = NewSlider(this, "SliderContrast");
    previewBox_ = new QCheckBox(QStringLiteral("Предварительный просмотр"), this);
    previewBox_->setObjectName(QStringLiteral("CheckBoxPreview"));

    auto* column = new QVBoxLayout(this);
    for (QWidget* w :
         {static_cast<QWidget*>(label1_), static_cast<QWidget*>(brightness_),
          static_cast<QWidget*>(label2_), static_cast<QWidget*>(contrast_),
          static_cast<QWidget*>(previewBox_), static_cast<QWidget*>(NewDialogButtonRow(this))}) {
        column->addWidget(w);
    }
    column->setSizeConstraint(QLayout::SetFixedSize);

    // Connected before the box is checked, so a preview flag passed as true triggers PreviewClick
    // and shows the zero adjustment at once.
    connect(brightness_, &QSlider::valueChanged, this, [this] { UpdatePreview(false); });
    connect(contrast_, &QSlider::valueChanged, this, [this] { UpdatePreview(false); });
    connect(previewBox_, &QCheckBox::toggled, this, &BrightContrastDialog::PreviewClick);
    previewBox_->setChecked(preview);
}

BrightContrastDialog::Choice BrightContrastDialog::Chosen() const {
    return {brightness_->value(), contrast_->value(), previewBox_->isChecked()};
}

void BrightContrastDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Every showing starts from zero; setValue emits valueChanged only when the value actually
    // changes, hence the explicit refresh after it.
    brightness_->setValue(0);
    contrast_->setValue(0);
    UpdatePreview(false);
}

void BrightContrastDialog::UpdatePreview(bool force) {
    label1_->setText(QStringLiteral("Яркость (%1):").arg(brightness_->value()));
    label2_->setText(QStringLiteral("Контраст (%1):").arg(contrast_->value()));
    if (force || previewBox_->isChecked()) {
        // Set before calling show_ so that a later uncheck or Cancel knows to restore.
        adjusted_ = true;
        show_(preview_.Adjust(brightness_->value(), contrast_->value()));
    }
}

void BrightContrastDialog::PreviewClick(bool checked) {
    if (checked) {
        UpdatePreview(false);
    } else {
        ShowUnadjusted();
    }
}

void BrightContrastDialog::ShowUnadjusted() {
    // Without this guard, cancelling a dialog that never previewed would redraw the view
    // needlessly.
    if (adjusted_) {
        adjusted_ = false;
        show_(preview_.Restore());
    }
}

void BrightContrastDialog::done(int result) {
    // With the preview off the adjustment is made now, so that the view holds it.
    if (result == QDialog::Accepted) {
        UpdatePreview(true);
    } else {
        ShowUnadjusted();
    }
    QDialog::done(result);
}

}  // namespace kw
