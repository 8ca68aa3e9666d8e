#pragma once

#include "info/FMRecords.h"
#include "ui/controls/VirtualButtonTree.h"

#include <QStandardItemModel>
#include <functional>
#include <vector>

namespace sonaris {

// What a cell of a track list does for its row.
enum TInfoAction : int { iaNone = -1, iaArtist = 0, iaListen, iaSearch, iaLyrics, iaSimilar };

// What a column shows.
enum TInfoField : int { ifEmpty, ifArtist, ifTitle, ifListeners, ifDuration };

struct TInfoColumn {
    QString Caption;
    int Width = 0;
    TInfoField Field = ifEmpty;
    TInfoAction Action = iaNone;
    bool Centred = false;
};

// The track list of the information windows: one row per track, and cells
// whose click runs an action on that row's artist and title.
class TInfoTrackList : public TVirtualButtonTree {
public:
    TInfoTrackList(const std::vector<TInfoColumn>& columns, QWidget* parent = nullptr);

    void SetTracks(const QList<TFMTrack>& tracks);
    int RowCount() const { return FModel.rowCount(); }
    QString Artist(int row) const;
    QString Title(int row) const;
    // Runs the action of a column for a row, as a click on that cell does.
    void ClickCell(int row, int column);

    std::function<void(TInfoAction action, const QString& artist, const QString& title)> OnAction;
    // Listening needs the player; without it the listen cells have no button.
    std::function<bool()> CanListen;

private:
    TInfoAction ActionOf(int column) const;

    std::vector<TInfoColumn> FColumns;
    QStandardItemModel FModel;
    QList<TFMTrack> FTracks;
};

} // namespace sonaris
