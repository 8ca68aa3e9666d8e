/*
 * Presents the download queue to the view as a flat list of four columns whose cell texts, icons
 * and progress values are computed from each task whenever they are asked for. The constructor
 * forwards the queue's before and after signals to the matching begin and end row calls, so
 * inserts, removals and moves reach the view in step, and a changed task repaints its whole row.
 * Dragging writes the first dragged row's number under a private mime type, and DropRow moves that
 * row inside the queue.
 */
#include "ui/downloads/DownloadListModel.h"

#include "core/FileHelpers.h"
#include "downloads/DownloadQueue.h"
#include "ui/downloads/DownloadImages.h"
#include "ui/plugins/PluginImages.h"

#include <QBrush>
#include <QFileInfo>
#include <QMimeData>

namespace sonaris {

namespace {
// The payload under this type is the dragged row's number as text.
const char* const kRowMime = "application/x-sonaris-download-row";
// Background of rows in the error state.
const QColor kErrorBackground(254, 233, 234);

// A task's own status text; a waiting or paused task without one still says what it is doing.
QString StatusCellText(TDLState state, const QString& text) {
    // A task in dsNone always shows an empty cell, and a task's own non-empty text wins; for
    // example, a queued task with no text shows "В очереди".
    if (!text.isEmpty() || state == dsNone)
        return state == dsNone ? QString() : text;
    if (state == dsQueued)
        return QStringLiteral("В очереди");
    if (state == dsStopped)
        return QStringLiteral("Пауза");
    return text;
}
} // namespace

TDownloadListModel::TDownloadListModel(TDownloadQueue& queue, QObject* parent)
    : QAbstractItemModel(parent), FQueue(queue) {
    connect(&FQueue, &TDownloadQueue::BeforeInsert, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(&FQueue, &TDownloadQueue::AfterInsert, this, [this] { endInsertRows(); });
    connect(&FQueue, &TDownloadQueue::BeforeRemove, this,
            [this](int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
    connect(&FQueue, &TDownloadQueue::AfterRemove, this, [this] { endRemoveRows(); });
    connect(&FQueue, &TDownloadQueue::BeforeMove, this, [this](int from, int to) {
        // The model's destination is the row before which the moved row lands, counted in the old
        // order, while the queue's `to` counts without the row; moving from 1 to 3 therefore
        // passes 4, and moving from 3 to 1 passes 1.
        beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    });
    connect(&FQueue, &TDownloadQueue::AfterMove, this, [this] { endMoveRows(); });
    connect(&FQueue, &TDownloadQueue::RowChanged, this, [this](int row) {
        // Rows outside the queue are ignored rather than producing invalid indexes.
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, colCount - 1));
    });
}

std::shared_ptr<TDLInfo> TDownloadListModel::TaskAt(const QModelIndex& index) const {
    // Returns an empty pointer for an invalid or out-of-range index, which data() relies on to
    // answer nothing.
    if (!index.isValid() || index.row() < 0 || index.row() >= FQueue.Count())
        return {};
    return FQueue.At(index.row());
}

QModelIndex TDownloadListModel::IndexOf(const TDLInfo* task, int column) const {
    const int row = FQueue.IndexOf(task);
    return row < 0 ? QModelIndex() : index(row, column);
}

bool TDownloadListModel::HasProgress(const TDLInfo& task) {
    // Error rows never get a bar; other rows get one once the size or the percent is non-zero.
    return task.State() != dsError && (task.Size() != 0 || task.Percent() != 0);
}

int TDownloadListModel::ProgressPercent(const TDLInfo& task) {
    // A finished task shows a full bar whatever its percent; other values are clamped, so 120
    // gives 100 and -5 gives 0.
    return task.State() == dsDone ? 100 : qBound(0, task.Percent(), 100);
}

int TDownloadListModel::DropRow(int from, int target, TDropPlace place) {
    const int count = FQueue.Count();
    // Bad rows or a drop nowhere return -1 without touching the queue.
    if (from < 0 || from >= count || place == TDropPlace::Nowhere || target < 0 || target >= count)
        return -1;
    // The index the row takes in the order without it.
    int to = from;
    switch (place) {
    case TDropPlace::Above:
        // From 1 above target 4: without row 1, old row 4 sits at 3, so `to` is 3; from 2 above
        // target 0 gives 0.
        to = target > from ? target - 1 : target;
        break;
    case TDropPlace::Below:
        // From 1 below target 4 gives 4, just after old row 4; from 3 below target 0 gives 1.
        to = target >= from ? target : target + 1;
        break;
    case TDropPlace::OnItem:
        // Taking the target's index pushes an earlier target down and lands after a later one,
        // since the later rows shift up.
        to = target; // before an earlier row, after a later one
        break;
    case TDropPlace::Nowhere:
        break;
    }
    // A drop onto its own place moves nothing, so the queue emits no move signals.
    if (to == from)
        return -1;
    FQueue.Move(from, to);
    return to;
}

QModelIndex TDownloadListModel::index(int row, int column, const QModelIndex& parent) const {
    // The list is flat: any valid parent has no children.
    if (parent.isValid() || row < 0 || row >= FQueue.Count() || column < 0 || column >= colCount)
        return {};
    return createIndex(row, column);
}

QModelIndex TDownloadListModel::parent(const QModelIndex&) const {
    return {};
}

int TDownloadListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : FQueue.Count();
}

int TDownloadListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : colCount;
}

QVariant TDownloadListModel::data(const QModelIndex& index, int role) const {
    const std::shared_ptr<TDLInfo> task = TaskAt(index);
    if (!task)
        return {};
    const TDLState state = task->State();
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case colName:
            return QFileInfo(task->LocalPath()).fileName();
        case colSize:
            // A zero or unknown size leaves the cell blank.
            return task->Size() > 0 ? BytesToMegabytes(task->Size()) : QString();
        case colPercent:
            // The percent text follows the same size-or-percent test as HasProgress but without
            // the error exclusion, so error rows can keep their text while ProgressRole gives
            // nothing.
            return task->Size() != 0 || task->Percent() != 0 ? QString::number(task->Percent()) + "%"
                                                             : QString();
        case colStatus:
            if (state == dsDone)
                return QStringLiteral("Готово");
            return StatusCellText(state, task->StatusText());
        default:
            return {};
        }
    case Qt::DecorationRole:
        if (index.column() == colName) {
            // A negative plugin index means the icon index counts in the file-type images.
            const TImageList& images = task->PluginIndex() < 0 ? FileTypeImages() : PluginSmallImages();
            const QPixmap image = images.Image(task->IconIndex());
            if (!image.isNull())
                return image;
        }
        return {};
    case Qt::TextAlignmentRole:
        return index.column() == colName ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                                         : QVariant(Qt::AlignCenter);
    case Qt::BackgroundRole:
        return state == dsError ? QVariant(QBrush(kErrorBackground)) : QVariant();
    case Qt::ToolTipRole:
        return index.column() == colName ? task->LocalPath() : QVariant();
    case ProgressRole:
        return index.column() == colPercent && HasProgress(*task) ? QVariant(ProgressPercent(*task))
                                                                  : QVariant();
    case ProbingRole:
        return state == dsBitrateWait || state == dsBitrateBusy;
    default:
        return {};
    }
}

QVariant TDownloadListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole) {
        switch (section) {
        case colName:
            return QStringLiteral("Имя файла");
        case colSize:
            return QStringLiteral("Размер");
        case colStatus:
            return QStringLiteral("Статус");
        default:
            return QString();
        }
    }
    if (role == Qt::TextAlignmentRole)
        return section == colName ? QVariant(Qt::AlignLeft | Qt::AlignVCenter) : QVariant(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags TDownloadListModel::flags(const QModelIndex& index) const {
    // The invalid root index accepts drops too, so the view lets a row be dropped on empty space.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

// The list moves its rows itself when they are dropped; offering only a copy
// keeps the view from deleting the dragged rows after the drop.
Qt::DropActions TDownloadListModel::supportedDragActions() const {
    return Qt::CopyAction;
}

Qt::DropActions TDownloadListModel::supportedDropActions() const {
    return Qt::CopyAction;
}

QStringList TDownloadListModel::mimeTypes() const {
    return {kRowMime};
}

QMimeData* TDownloadListModel::mimeData(const QModelIndexList& indexes) const {
    auto* data = new QMimeData;
    // Only the first index's row is carried, or -1 when nothing was dragged.
    data->setData(kRowMime, QByteArray::number(indexes.isEmpty() ? -1 : indexes.first().row()));
    return data;
}

} // namespace sonaris
