/*
 * Draws each games list row by hand rather than through the style: a flat fill, the display text
 * in a single line, and a fixed row height.
 */
#include "app/GamesListRowPainter.h"

#include <QPainter>

namespace kw {

void GamesListRowPainter::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // The focus is checked on the list widget itself. While another widget holds the focus, a
    // selected row is filled with the button colour instead of the highlight.
    const bool listFocused = option.widget != nullptr && option.widget->hasFocus();
    const QPalette& palette = option.palette;
    QColor fill = palette.color(QPalette::Base);
    QColor text = palette.color(QPalette::Text);
    if (selected && listFocused) {
        fill = palette.color(QPalette::Highlight);
        text = Qt::white;
    } else if (selected) {
        fill = palette.color(QPalette::Button);
    }
    // Saving and restoring keeps this row's pen and font from carrying over to the next row drawn
    // with the same painter.
    painter->save();
    painter->fillRect(option.rect, fill);
    painter->setPen(text);
    painter->setFont(option.font);
    const QRect textRect = option.rect.adjusted(2, 0, 0, 0);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QSize GamesListRowPainter::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    // Only the height is fixed; the width stays whatever the base delegate computes for the text.
    return {QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight};
}

}  // namespace kw
