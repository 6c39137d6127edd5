/*
 * Serves a games filter result to a Qt list view. ShowRows swaps in a new FilterResult inside a
 * model reset. data converts a row's Windows-1251 catalogue line to a QString only when the view
 * asks for display text.
 */
#include "app/gameslist/GamesListModel.h"

#include "base/Cp1251.h"

namespace kw {

GamesListModel::GamesListModel(const GameCatalogue& catalogue, QObject* parent)
    : QAbstractListModel(parent), catalogue_(catalogue) {
    // Until the first ShowRows, the list holds just the unknown-game row.
    rows_.Rows.push_back(FilterResult::kUnknownRow);
}

void GamesListModel::ShowRows(FilterResult rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

const std::string& GamesListModel::LineOf(int row) const {
    // at() throws std::out_of_range for a row outside the result.
    return catalogue_.RowText(rows_.Rows.at(static_cast<size_t>(row)));
}

int GamesListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent has no children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.Rows.size());
}

QVariant GamesListModel::data(const QModelIndex& index, int role) const {
    // Other roles and rows outside the range give an empty QVariant.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    return QString::fromStdString(cp1251::ToUtf8(LineOf(index.row())));
}

}  // namespace kw
