#include "app/ResizeDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "app/SizeField.h"

namespace kw {

ResizeDialog::ResizeDialog(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Размер рисунка"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    FrameOneSizeWidth = new SizeField(this);
    FrameOneSizeWidth->setObjectName(QStringLiteral("FrameOneSizeWidth"));
    FrameOneSizeWidth->SetTabIndex(0);
    FrameOneSizeHeight = new SizeField(this);
    FrameOneSizeHeight->setObjectName(QStringLiteral("FrameOneSizeHeight"));
    FrameOneSizeHeight->SetTabIndex(1);
    FrameOneSizeWidth->SetPartner(FrameOneSizeHeight);
    FrameOneSizeHeight->SetPartner(FrameOneSizeWidth);

    SpeedButtonLink = new QToolButton(this);
    SpeedButtonLink->setObjectName(QStringLiteral("SpeedButtonLink"));
    SpeedButtonLink->setCheckable(true);
    SpeedButtonLink->setChecked(true);
    SpeedButtonLink->setText(QStringLiteral("🔗"));
    SpeedButtonLink->setToolTip(QStringLiteral("Сохранять пропорции"));
    SpeedButtonLink->setFocusPolicy(Qt::NoFocus);
    connect(SpeedButtonLink, &QToolButton::clicked, this, &ResizeDialog::SpeedButtonLinkClick);

    ComboBoxMethod = new QComboBox(this);
    ComboBoxMethod->setObjectName(QStringLiteral("ComboBoxMethod"));
    // The order is the resize method numbers 0..9.
    ComboBoxMethod->addItems({QStringLiteral("Box"), QStringLiteral("Triangle"),
                              QStringLiteral("Hermite"), QStringLiteral("Bell"),
                              QStringLiteral("B-Spline"), QStringLiteral("Lanczos3"),
                              QStringLiteral("Mitchell"), QStringLiteral("Nearest Neighbor"),
                              QStringLiteral("Bilinear"), QStringLiteral("Bicubic")});
    ComboBoxMethod->setCurrentIndex(5);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("Готово"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BitBtnOk"));
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("BitBtnCancel"));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Ширина:"), this), 0, 0);
    grid->addWidget(FrameOneSizeWidth, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Высота:"), this), 1, 0);
    grid->addWidget(FrameOneSizeHeight, 1, 1);
    grid->addWidget(SpeedButtonLink, 0, 2, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Фильтр:"), this), 2, 0);
    grid->addWidget(ComboBoxMethod, 2, 1, 1, 2);
    grid->addWidget(buttons, 3, 0, 1, 3);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    setTabOrder(FrameOneSizeWidth->SpinEdit, FrameOneSizeWidth->ComboBoxType);
    setTabOrder(FrameOneSizeWidth->ComboBoxType, FrameOneSizeHeight->SpinEdit);
}

void ResizeDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (SpeedButtonLink->isChecked()) {
        SpeedButtonLinkClick();  // the frames learn the link state
    }
    FrameOneSizeWidth->SpinEdit->setFocus();
    FrameOneSizeWidth->SpinEdit->selectAll();
}

void ResizeDialog::SpeedButtonLinkClick() {
    const bool down = SpeedButtonLink->isChecked();
    FrameOneSizeHeight->SetLinked(down);
    FrameOneSizeWidth->SetLinked(down);
}

}  // namespace kw
