/*
 * Builds the about box from a card composed in code: ProgramImage fills a card-sized bitmap with a
 * gradient, runs it through a CardComposer with fixed attributes and converts the result to a
 * QImage. ProgramPicture wraps that image as a pixmap, and the dialog stacks it over the name
 * label and a single OK button.
 */
#include "app/AboutDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "app/widgets/DialogButtonRow.h"
#include "app/widgets/QtBitmap.h"
#include "card/CardComposer.h"

namespace kw {

QImage ProgramImage() {
    Bitmap24 pattern(CardComposer::kCardWidth, CardComposer::kCardHeight);
    for (int y = 0; y < pattern.Height(); ++y) {
        for (int x = 0; x < pattern.Width(); ++x) {
            uint8_t* p = pattern.Row(y) + 3 * x;
            // Every channel stays within a byte: at the bottom row of a 168-row card, y / 2 is 83,
            // so the first channel reaches 203 and the third falls to 117.
            p[0] = static_cast<uint8_t>(120 + y / 2);
            p[1] = static_cast<uint8_t>(60 + (x + y) / 3);
            p[2] = static_cast<uint8_t>(200 - y / 2);
        }
    }
    CardComposer composer;
    CardAttributes a;
    a.GameName = "Kardwerk";
    a.CenterGameName = true;
    a.SetName = "KW";
    a.CardNumber = 1;
    a.CardType = CardKind::Unique;
    composer.SetAttributes(a);
    composer.Compose(pattern);
    return ToQImage(composer.ComposedCard());
}

QPixmap ProgramPicture() {
    return QPixmap::fromImage(ProgramImage());
}

AboutDialog::AboutDialog(QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("О программе..."));
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(ProgramPicture());
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    auto* name = new QLabel(QStringLiteral("<b>VX Pixmint Kardwerk</b><br>v1.3"), this);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    layout->addWidget(NewDialogButtonRow(this, DialogButtons::OkOnly));
    // A fixed-size constraint lets the window take exactly the picture's and label's size, so the
    // user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace kw
