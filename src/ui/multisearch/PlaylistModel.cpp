/*
 * A flat, two-column table model of multi-search lines and their statuses. SetLines replaces every
 * row with a fresh line and an empty status. SetStatus changes one row's status cell and reports
 * only that cell, so the worker's updates redraw one cell at a time. Row i always holds line i of
 * the last SetLines call.
 */
#include "ui/multisearch/PlaylistModel.h"

namespace sonaris {

void TPlaylistModel::SetLines(const QStringList& lines) {
    // The reset signals let attached views drop their old rows and selection before the list is
    // replaced.
    beginResetModel();
    FItems.clear();
    FItems.reserve(lines.size());
    for (const QString& line : lines)
        FItems.push_back({line, QString()});
    endResetModel();
}

void TPlaylistModel::SetStatus(int row, const QString& status) {
    // Row numbers outside the current list are ignored.
    if (row < 0 || row >= int(FItems.size()))
        return;
    FItems[row].Status = status;
    // Only the status cell (column 1) of that row is reported as changed.
    emit dataChanged(index(row, 1), index(row, 1));
}

int TPlaylistModel::rowCount(const QModelIndex& parent) const {
    // A valid parent gets no children, which keeps the model a flat list.
    return parent.isValid() ? 0 : int(FItems.size());
}

int TPlaylistModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

// vbtPlaylistGetText: the line in column 0, its status in column 1.
QVariant TPlaylistModel::data(const QModelIndex& index, int role) const {
    // Only display text is supplied; any other role gets an empty value.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= int(FItems.size()))
        return {};
    const TPlaylistItem& item = FItems[index.row()];
    return index.column() == 0 ? item.Text : item.Status;
}

QVariant TPlaylistModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Any section other than 0 gets the "Статус" title.
    return section == 0 ? QStringLiteral("Название") : QStringLiteral("Статус");
}

} // namespace sonaris
