#pragma once

#include <string>

#include <QAbstractListModel>

#include "catalogue/GameCatalogue.h"

namespace kw {

// The rows of the games list: a filter's result over the catalogue, converted to text only for
// the rows the view paints, so that a catalogue of any size costs one index array.
class GamesListModel : public QAbstractListModel {
    Q_OBJECT
public:
    GamesListModel(const GameCatalogue& catalogue, QObject* parent);

    // Shows the rows of a new filter result.
    void ShowRows(FilterResult rows);
    const FilterResult& Rows() const { return rows_; }
    // The catalogue line of a row, Windows-1251; the first row is the unknown-game row.
    const std::string& LineOf(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const GameCatalogue& catalogue_;
    FilterResult rows_;
};

}  // namespace kw
