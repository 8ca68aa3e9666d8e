/*
 * A flat table model over TVKAudio pointers that a TVKApi client feeds through three callbacks:
 * each added node appends a row, each deleted node removes its row, and the end of an update
 * repaints every cell. Rows are found by linear search over the pointers, so IndexOf, DeleteTrack
 * and RepaintTrack take time in proportion to the row count. Bind must precede any feeding; Unbind
 * clears the callbacks and empties the model. Sorting reorders the rows in place and moves
 * persistent indexes along with their tracks.
 */
#include "ui/main/AudioTreeModel.h"

#include "catalogue/VKAudio.h"
#include "downloads/TrackDownload.h"
#include "ui/controls/Pictures.h"
#include "vk/VKApi.h"

#include <algorithm>

namespace sonaris {

TAudioTreeModel::TAudioTreeModel(QObject* parent) : QAbstractTableModel(parent) {}

void TAudioTreeModel::Bind(TVKApi& client) {
    FClient = &client;
    client.OnAudioAddNode = [this](TVKAudio* track) { AddTrack(track); };
    client.OnAudioDeleteNode = [this](TVKAudio* track) { DeleteTrack(track); };
    // One dataChanged covers all rows and columns; it is skipped when empty, since the last row
    // index would be -1.
    client.OnAudioEndUpdate = [this] {
        if (!FRows.empty())
            emit dataChanged(index(0, 0), index(int(FRows.size()) - 1, colCount - 1));
    };
}

void TAudioTreeModel::Unbind() {
    if (!FClient)
        return;
    // The callbacks are cleared before the rows are dropped, so later client events no longer
    // reach this model; a second Unbind returns at the FClient check.
    FClient->OnAudioAddNode = nullptr;
    FClient->OnAudioDeleteNode = nullptr;
    FClient->OnAudioEndUpdate = nullptr;
    FClient = nullptr;
    beginResetModel();
    FRows.clear();
    endResetModel();
}

void TAudioTreeModel::AddTrack(TVKAudio* track) {
    const int row = int(FRows.size());
    // Always appended at the end; a pointer added twice gets two rows, and DeleteTrack removes
    // only the first of them.
    beginInsertRows({}, row, row);
    FRows.push_back(track);
    endInsertRows();
}

void TAudioTreeModel::DeleteTrack(TVKAudio* track) {
    const auto it = std::find(FRows.begin(), FRows.end(), track);
    // A track that has no row is ignored.
    if (it == FRows.end())
        return;
    const int row = int(it - FRows.begin());
    beginRemoveRows({}, row, row);
    FRows.erase(it);
    endRemoveRows();
}

TVKAudio* TAudioTreeModel::TrackAt(int row) const {
    // Out-of-range rows give nullptr, which data turns into an empty cell.
    return row >= 0 && row < int(FRows.size()) ? FRows[row] : nullptr;
}

TVKAudio* TAudioTreeModel::TrackAt(const QModelIndex& index) const {
    return index.isValid() ? TrackAt(index.row()) : nullptr;
}

QModelIndex TAudioTreeModel::IndexOf(const TVKAudio* track) const {
    const auto it = std::find(FRows.begin(), FRows.end(), track);
    return it == FRows.end() ? QModelIndex() : index(int(it - FRows.begin()), 0);
}

void TAudioTreeModel::RepaintTrack(const TVKAudio* track) {
    const QModelIndex first = IndexOf(track);
    // Repaints the whole row, from its first column to its last.
    if (first.isValid())
        emit dataChanged(first, first.siblingAtColumn(colCount - 1));
}

void TAudioTreeModel::sort(int column, Qt::SortOrder order) {
    // For any other column every pair compares equal, so the stable sort leaves the rows in their
    // order.
    auto less = [column](const TVKAudio* a, const TVKAudio* b) {
        switch (column) {
        case colArtist:
            return QString::localeAwareCompare(a->Artist(), b->Artist()) < 0;
        case colTitle:
            return QString::localeAwareCompare(a->Title(), b->Title()) < 0;
        case colFiles:
            return a->FileCount() < b->FileCount();
        default:
            return false;
        }
    };
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Persistent indexes are saved as tracks before sorting and found again afterwards, keeping
    // their column: an index at row 0, column 2 whose track ends on row 5 becomes row 5, column 2.
    const QModelIndexList before = persistentIndexList();
    std::vector<const TVKAudio*> tracksBefore;
    for (const QModelIndex& i : before)
        tracksBefore.push_back(TrackAt(i.row()));
    if (order == Qt::AscendingOrder)
        std::stable_sort(FRows.begin(), FRows.end(), less);
    else
        std::stable_sort(FRows.begin(), FRows.end(), [&less](auto* a, auto* b) { return less(b, a); });
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i) {
        const QModelIndex moved = IndexOf(tracksBefore[size_t(i)]);
        // An index whose track can no longer be found becomes invalid.
        after << (moved.isValid() ? index(moved.row(), before[i].column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int TAudioTreeModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(FRows.size());
}

int TAudioTreeModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : colCount;
}

QVariant TAudioTreeModel::data(const QModelIndex& index, int role) const {
    const TVKAudio* track = TrackAt(index);
    if (!track)
        return {};
    // State column: the full image while TrackTask returns a task, the ghosted one when the file
    // exists, no icon otherwise.
    if (role == Qt::DecorationRole && index.column() == colState) {
        if (TrackTask(track))
            return TrackImages().Image(0);
        if (track->FileExists())
            return TrackImages().Ghosted(0);
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case colArtist:
        return track->Artist();
    case colTitle:
        return track->Title();
    case colFiles:
        return QString::number(track->FileCount());
    case colTime:
        return track->DurationText();
    case colBitrate:
        // The bitrate shows once known or while it is being probed; otherwise the cell stays
        // blank.
        if (track->BitrateKnown() || track->BitrateState() == bsProbing)
            return track->BitrateText();
        return {};
    default:
        return {};
    }
}

QVariant TAudioTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Captions are indexed by column; the first and last columns have none.
    static const char* const captions[colCount] = {"",      "Исполнитель", "Название", "Файлов",
                                                   "Время", "Битрейт",     ""};
    return section >= 0 && section < colCount ? QString(captions[section]) : QVariant();
}

Qt::ItemFlags TAudioTreeModel::flags(const QModelIndex& index) const {
    // Every valid cell can be selected and none can be edited.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace sonaris
