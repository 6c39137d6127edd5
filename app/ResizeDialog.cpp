/*
 * Builds the resize dialog from a starting request: two size fields that know each other as
 * partners, a checkable link button and a method list. The button's toggled signal only redraws
 * its icon and tooltip. Its clicked signal, and showEvent when the link is on, pass the link state
 * to the fields. Request reads everything back, mapping the list index to a method.
 */
#include "app/ResizeDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include "app/widgets/DialogButtonRow.h"
#include "app/widgets/PaintedIcons.h"
#include "app/widgets/SizeField.h"

namespace kw {

ResizeDialog::ResizeDialog(QWidget* owner, const ResizeRequest& start) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Размер рисунка"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    // Created in tab order: the width and its unit, then the height and its unit.
    widthField_ = new SizeField(this);
    widthField_->setObjectName(QStringLiteral("FrameOneSizeWidth"));
    widthField_->SetTabIndex(0);
    heightField_ = new SizeField(this);
    heightField_->setObjectName(QStringLiteral("FrameOneSizeHeight"));
    heightField_->SetTabIndex(1);
    // Each field must know its partner before it is linked, since syncing copies a percentage into
    // the partner.
    widthField_->SetPartner(heightField_);
    heightField_->SetPartner(widthField_);
    // SetBase shows 100 % of the given size, so both fields start at the picture's own size.
    heightField_->SetBase(start.Height);
    widthField_->SetBase(start.Width);

    linkButton_ = new QToolButton(this);
    linkButton_->setObjectName(QStringLiteral("SpeedButtonLink"));
    linkButton_->setCheckable(true);
    // Set before the toggled connection, so ShowLinkState is called directly once to give the
    // button its first icon and tooltip.
    linkButton_->setChecked(start.Linked);
    linkButton_->setIconSize(QSize(20, 20));
    linkButton_->setFocusPolicy(Qt::NoFocus);
    ShowLinkState();
    connect(linkButton_, &QToolButton::toggled, this, &ResizeDialog::ShowLinkState);
    // clicked fires only for user clicks, not for setChecked, which is why showEvent calls
    // LinkClick itself.
    connect(linkButton_, &QToolButton::clicked, this, &ResizeDialog::LinkClick);

    methodBox_ = new QComboBox(this);
    methodBox_->setObjectName(QStringLiteral("ComboBoxMethod"));
    // The order is the resize method numbers 0..9.
    methodBox_->addItems({QStringLiteral("Box"), QStringLiteral("Triangle"),
                          QStringLiteral("Hermite"), QStringLiteral("Bell"),
                          QStringLiteral("B-Spline"), QStringLiteral("Lanczos3"),
                          QStringLiteral("Mitchell"), QStringLiteral("Nearest Neighbor"),
                          QStringLiteral("Bilinear"), QStringLiteral("Bicubic")});
    methodBox_->setCurrentIndex(NumberOf(start.Method));

    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Ширина:"), this), 0, 0);
    grid->addWidget(widthField_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Высота:"), this), 1, 0);
    grid->addWidget(heightField_, 1, 1);
    grid->addWidget(linkButton_, 0, 2, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Фильтр:"), this), 2, 0);
    grid->addWidget(methodBox_, 2, 1, 1, 2);
    grid->addWidget(NewDialogButtonRow(this), 3, 0, 1, 3);
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

ResizeRequest ResizeDialog::Request() const {
    return {widthField_->GetPoints(), heightField_->GetPoints(),
            ResizeMethodOf(methodBox_->currentIndex()).value_or(ResizeMethod::Lanczos3),
            linkButton_->isChecked()};
}

void ResizeDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (linkButton_->isChecked()) {
        // Height is linked first. As the later field in tab order, it copies its percentage into
        // width, and width's own SetLinked then leaves height alone. With width at 50 % and height
        // at 80 %, both end up showing 80 %.
        LinkClick();  // the frames learn the link state
    }
    widthField_->SelectValue();
}

// The chain closed or broken, so the state reads without pressing the button.
void ResizeDialog::ShowLinkState() {
    const bool linked = linkButton_->isChecked();
    linkButton_->setIcon(LinkIcon(linked, palette().color(QPalette::ButtonText)));
    linkButton_->setToolTip(linked ? QStringLiteral("Пропорции сохраняются: высота следует "
                                                    "за шириной. Нажмите, чтобы разъединить.")
                                   : QStringLiteral("Ширина и высота меняются отдельно. "
                                                    "Нажмите, чтобы сохранять пропорции."));
}

void ResizeDialog::LinkClick() {
    const bool down = linkButton_->isChecked();
    heightField_->SetLinked(down);
    widthField_->SetLinked(down);
}

}  // namespace kw
