// The gallery window's find line: a filter over the grid that veils the cards it leaves out,
// and Enter and Shift+Enter that walk the cards it keeps.
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/gallery/GalleryPlaceImage.h"
#include "app/gallery/GalleryWindow.h"
#include "app/widgets/ScrollBox.h"
#include "app/widgets/StyleIcon.h"
#include "catalogue/GameHint.h"

namespace kw {
namespace {

// The catalogue's full titles; a number it does not hold has none.
GameTitleLookup CatalogueTitles(const GameNameLookup& gameNames) {
    // An empty name lookup gives an empty title lookup, so the filter is handed no title function
    // at all.
    if (!gameNames) {
        return nullptr;
    }
    // The lambda keeps a reference to gameNames, so it is usable only while that lookup lives;
    // UpdateFilterMatch passes the window's own member and uses the result within the same call.
    return [&gameNames](std::string_view idText) {
        std::string hint = gameNames(idText, false);
        // A number the catalogue does not hold comes back as the unknown-game hint text; it is
        // turned into an empty title, so that placeholder is never matched as a title.
        return hint == UnknownGameHint() ? std::string() : hint;
    };
}

QToolButton* CloseButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("FindClose"));
    button->setAutoRaise(true);
    button->setIcon(StyleIcon(QStyle::SP_TitleBarCloseButton, *button->style()));
    button->setToolTip(QStringLiteral("Закрыть поиск (Esc)"));
    return button;
}

}  // namespace

// The grid keeps the whole central area while the find line is hidden.
void GalleryWindow::CreateFindBar() {
    // The central widget becomes a column: the find bar on top, the scroll box below it.
    // setCentralWidget hands the column to the window.
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    findBar_ = new QWidget(central);
    findBar_->setObjectName(QStringLiteral("FindBar"));
    auto* row = new QHBoxLayout(findBar_);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(new QLabel(QStringLiteral("Найти:"), findBar_));
    findLine_ = new QLineEdit(findBar_);
    findLine_->setObjectName(QStringLiteral("FindLine"));
    findLine_->setPlaceholderText(QStringLiteral("название, номер игры или #место"));
    findLine_->setToolTip(
        QStringLiteral("Enter - следующая карточка, Shift+Enter - предыдущая, Esc - закрыть"));
    // The window's eventFilter sees the line's events before the line does, so it can take Enter,
    // Shift+Enter and Esc.
    findLine_->installEventFilter(this);
    row->addWidget(findLine_, 1);
    findNote_ = new QLabel(QStringLiteral("Не найдено"), findBar_);
    findNote_->setObjectName(QStringLiteral("FindNote"));
    findNote_->setStyleSheet(QStringLiteral("color: #c00000;"));
    findNote_->hide();
    row->addWidget(findNote_);
    QToolButton* close = CloseButton(findBar_);
    row->addWidget(close);
    // The bar starts hidden, and the stretch of 1 on the scroll box lets the grid take all the
    // height the bar leaves.
    findBar_->hide();
    column->addWidget(findBar_);
    column->addWidget(scrollBox_, 1);
    setCentralWidget(central);
    // Each edit of the text refilters at once; there is no separate search command.
    connect(findLine_, &QLineEdit::textChanged, this, &GalleryWindow::ApplyFilter);
    connect(close, &QToolButton::clicked, this, &GalleryWindow::CloseFind);
}

void GalleryWindow::ShowFind() {
    findBar_->show();
    // selectAll matters when the bar is already open: typing then replaces the old query.
    // CloseFind clears the text, so a reopened bar starts empty.
    findLine_->setFocus(Qt::ShortcutFocusReason);
    findLine_->selectAll();
}

bool GalleryWindow::CloseFind() {
    // When the bar is already hidden it returns false, so FindKey does not take Esc and the key
    // can go elsewhere.
    if (!findBar_->isVisible()) {
        return false;
    }
    // Clearing emits textChanged, so ApplyFilter runs with empty text and undims the cards before
    // the bar hides.
    findLine_->clear();
    findBar_->hide();
    // Focus goes back to the window so the grid's navigation keys work again.
    setFocus(Qt::OtherFocusReason);
    return true;
}

void GalleryWindow::ApplyFilter() {
    // The filter is rebuilt from the whole text, then every place, used or free, is matched again.
    filter_ = CardFilter(findLine_->text().toStdString());
    for (int i = 0; i < Gallery::kPlaces; ++i) {
        UpdateFilterMatch(i);
    }
}

// Called for every place shown anew, so that a changed card is veiled by its new texts.
void GalleryWindow::UpdateFilterMatch(int index) {
    const auto at = static_cast<size_t>(index);
    matches_.set(at, filter_.Matches(model_, index, CatalogueTitles(gameNames_)));
    // A place is dimmed only under a non-empty filter it does not match.
    places_[at]->SetDimmed(!filter_.Empty() && !matches_.test(at));
    // This runs once per place during ApplyFilter. The palette is set only when its colour
    // differs, so the repeated calls change nothing.
    UpdateFindNote();
}

void GalleryWindow::UpdateFindNote() {
    // The "Не найдено" note and the pale red background show only when a non-empty filter matches
    // no place at all.
    const bool none = !filter_.Empty() && matches_.none();
    findNote_->setVisible(none);
    const QColor base =
        none ? QColor(255, 214, 214) : QApplication::palette(findLine_).color(QPalette::Base);
    if (findLine_->palette().color(QPalette::Base) != base) {
        QPalette palette = findLine_->palette();
        palette.setColor(QPalette::Base, base);
        findLine_->setPalette(palette);
    }
}

void GalleryWindow::FindNext(bool backwards) {
    // With no current place, forward starts from -1, so step 1 reaches place 0. Backwards starts
    // from 0, so step 1 gives (0 - 1 + kPlaces) % kPlaces, the last place.
    const int start = backwards && currentPlace_ < 0 ? 0 : currentPlace_;
    // Steps 1 to kPlaces visit each place once and reach the current one last. A single match that
    // is the current card is therefore selected again rather than reported missing.
    for (int step = 1; step <= Gallery::kPlaces; ++step) {
        const int index = backwards ? (start - step + Gallery::kPlaces) % Gallery::kPlaces
                                    : (start + step) % Gallery::kPlaces;
        if (matches_.test(static_cast<size_t>(index))) {
            SelectOnly(index);
            ScrollToPlace(index);
            return;
        }
    }
    // An empty gallery under an empty filter: nothing to go to, and the line says so.
    findNote_->show();
    QApplication::beep();
}

bool GalleryWindow::FindKey(const QKeyEvent& event) {
    // The keypad flag is dropped so that keypad Enter counts the same as Return.
    const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter with Ctrl, Alt or another modifier is not taken.
            if (mods != Qt::NoModifier && mods != Qt::ShiftModifier) {
                return false;
            }
            FindNext(mods == Qt::ShiftModifier);
            return true;
        case Qt::Key_Escape:
            // Esc is taken only if the bar was open to close.
            return CloseFind();
        default:
            return false;
    }
}

}  // namespace kw
