/*
 * Shows the gallery's status texts in four labels and reports which place image the mouse is over.
 * Show copies each field of GalleryStatusTexts into its label; WatchPlace tags a widget with its
 * index in a dynamic property and installs the bar as its event filter, so Enter and Leave on any
 * watched place come out as PlaceHovered.
 */
#include "app/gallery/GalleryStatusBar.h"

#include <QEvent>
#include <QLabel>
#include <QVariant>

namespace kw {
namespace {

// Dynamic property name under which WatchPlace stores each place's index.
constexpr char kPlaceIndex[] = "kwPlaceIndex";

}  // namespace

// The labels are added in the order of the initializers, which follows the member declarations, so
// the fields run cards, file, selected, place from left to right; only the place field stretches
// into the free width.
GalleryStatusBar::GalleryStatusBar(QWidget* parent)
    : QStatusBar(parent),
      cards_(AddField("StatusCards", 0)),
      file_(AddField("StatusFile", 0)),
      selected_(AddField("StatusSelected", 0)),
      place_(AddField("StatusPlace", 1)) {
    setObjectName(QStringLiteral("GalleryStatusBar"));
}

QLabel* GalleryStatusBar::AddField(const char* name, int stretch) {
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    addWidget(label, stretch);
    return label;
}

void GalleryStatusBar::WatchPlace(QWidget* place, int index) {
    place->setProperty(kPlaceIndex, index);
    // Enter and Leave reach eventFilter only after the filter is installed; a widget never given
    // here yields no PlaceHovered.
    place->installEventFilter(this);
}

void GalleryStatusBar::Show(const GalleryStatusTexts& texts, const QString& filePath) {
    cards_->setText(QString::fromStdString(texts.Cards));
    file_->setText(QString::fromStdString(texts.File));
    file_->setToolTip(filePath);
    selected_->setText(QString::fromStdString(texts.Selected));
    place_->setText(QString::fromStdString(texts.Place));
}

QString GalleryStatusBar::SelectedText() const {
    return selected_->text();
}

QString GalleryStatusBar::CardsText() const {
    return cards_->text();
}

QString GalleryStatusBar::FileText() const {
    return file_->text();
}

QString GalleryStatusBar::PlaceText() const {
    return place_->text();
}

// Enter reads back the index stored by WatchPlace; Leave sends -1. The event is then passed on
// unchanged, so the watched place still receives it.
bool GalleryStatusBar::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Enter) {
        emit PlaceHovered(watched->property(kPlaceIndex).toInt());
    } else if (event->type() == QEvent::Leave) {
        emit PlaceHovered(-1);
    }
    return QStatusBar::eventFilter(watched, event);
}

}  // namespace kw
