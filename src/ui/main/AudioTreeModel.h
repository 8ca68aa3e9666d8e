#pragma once

#include <QAbstractTableModel>
#include <vector>

namespace sonaris {

class TVKApi;
class TVKAudio;

// The rows of AudioTree: one per track of the site client, texts computed on
// demand from the track. The client adds and removes rows through its events.
class TAudioTreeModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum TColumn { colState = 0, colArtist, colTitle, colFiles, colTime, colBitrate, colDownload, colCount };

    explicit TAudioTreeModel(QObject* parent = nullptr);

    // Takes over the client's list events; Unbind hands them back before the client goes.
    void Bind(TVKApi& client);
    void Unbind();

    TVKAudio* TrackAt(const QModelIndex& index) const;
    TVKAudio* TrackAt(int row) const;
    // The track's row, or an invalid index.
    QModelIndex IndexOf(const TVKAudio* track) const;
    // Redraw every cell of a track's row.
    void RepaintTrack(const TVKAudio* track);

    // Sorts by a column: artist and title as locale-aware text, files by count,
    // the rest keep their order.
    void sort(int column, Qt::SortOrder order) override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void AddTrack(TVKAudio* track);
    void DeleteTrack(TVKAudio* track);

    TVKApi* FClient = nullptr;
    std::vector<TVKAudio*> FRows;
};

} // namespace sonaris
