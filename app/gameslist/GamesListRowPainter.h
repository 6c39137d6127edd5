#pragma once

#include <QStyledItemDelegate>

namespace kw {

// Paints a games list row as the list always looked, the line at 2 px from the left and every
// row 16 px high, with the chosen row in the theme's highlight colours wherever the focus is
// (it stays in the filter box while the user types), so that one can see what Enter takes.
class GamesListRowPainter : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 16;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace kw
