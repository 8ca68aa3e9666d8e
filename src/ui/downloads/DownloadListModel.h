#pragma once

#include <QAbstractItemModel>
#include <memory>

namespace sonaris {

class TDLInfo;
class TDownloadQueue;

// Where a dragged row was let go, relative to the row under the pointer.
enum class TDropPlace { Above, OnItem, Below, Nowhere };

// The rows of the download queue for VirtualDownloadList: four columns whose
// texts are computed from the task when drawn. The queue's change signals map
// onto the model's, so workers' progress reaches the view coalesced.
class TDownloadListModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum TColumn { colName = 0, colSize = 1, colPercent = 2, colStatus = 3, colCount = 4 };
    // What the progress cell is painted from: the bar's fill (0-100) of a row
    // that has a bar (nothing otherwise), and whether the bitrate is being chosen.
    enum TRole { ProgressRole = Qt::UserRole + 1, ProbingRole };

    explicit TDownloadListModel(TDownloadQueue& queue, QObject* parent = nullptr);

    TDownloadQueue& Queue() const { return FQueue; }
    std::shared_ptr<TDLInfo> TaskAt(const QModelIndex& index) const;
    QModelIndex IndexOf(const TDLInfo* task, int column = 0) const;

    // Whether column 2 of the row gets a progress bar, and how full (0-100).
    static bool HasProgress(const TDLInfo& task);
    static int ProgressPercent(const TDLInfo& task);

    // Moves the row `from` as a drop at `target` says: above a row puts it
    // before that row; onto a row before it when that row stands earlier,
    // after it otherwise; below a row after it; nowhere not at all.
    // Returns the row's new index, or -1 when nothing moved.
    int DropRow(int from, int target, TDropPlace place);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

private:
    TDownloadQueue& FQueue;
};

} // namespace sonaris
