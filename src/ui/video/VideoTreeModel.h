#pragma once

#include <QAbstractTableModel>
#include <vector>

namespace sonaris {

struct TVideoFile;

// The rows of VideoTree: one per video result, of the site or of an outside
// service, texts computed on demand from the record. A shown record's Node
// points at this model, so a record freed anywhere takes its row with it.
class TVideoTreeModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { colSource = 0, colTitle, colTime, colSize, colDownload, colCount };

    explicit TVideoTreeModel(QObject* parent = nullptr);
    ~TVideoTreeModel() override;

    // Appends rows for the records, in one insertion.
    void AddVideos(const std::vector<TVideoFile*>& videos);
    // Forgets every row; the records stay (their owners free them).
    void Clear();
    TVideoFile* VideoAt(int row) const;
    TVideoFile* VideoAt(const QModelIndex& index) const;
    QModelIndex IndexOf(const TVideoFile* video) const;
    // Redraws a record's row (after it was queued).
    void RepaintVideo(const TVideoFile* video);

    // Sorts by title or time as text; the other columns keep their order.
    void sort(int column, Qt::SortOrder order) override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void RemoveVideo(TVideoFile* video);

    std::vector<TVideoFile*> FRows;
};

} // namespace sonaris
