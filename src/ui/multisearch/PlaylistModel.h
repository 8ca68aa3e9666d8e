/*
 * A Qt table model over a vector of TPlaylistItem, one element per row, read through the
 * overridden rowCount, columnCount, data and headerData.
 */
#pragma once

#include "vk/MultiSearchThread.h"

#include <QAbstractTableModel>
#include <vector>

namespace sonaris {

// The multi-search's progress list: one row per line, its text and status.
class TPlaylistModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetLines(const QStringList& lines);
    void SetStatus(int row, const QString& status);
    // at() throws std::out_of_range for a row outside FItems instead of reading past its end.
    const TPlaylistItem& Item(int row) const { return FItems.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<TPlaylistItem> FItems;
};

} // namespace sonaris
