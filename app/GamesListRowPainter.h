#pragma once

#include <QStyledItemDelegate>

namespace kw {

// Paints a games list row as the list always looked: the selection in the highlight colour
// while the list has the focus and in the button colour while the filter box has it, the line
// at 2 px from the left, every row 16 px high.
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
