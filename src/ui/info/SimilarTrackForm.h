#pragma once

#include <QStringList>
#include <QWidget>

class QMenu;
class QPushButton;

namespace sonaris {

class TInfoFrm;
class TInfoTrackList;

// Tracks similar to one track: buttons for that track's artist, title and
// lyrics above the list of similar tracks.
class TSimilarTrckFrm : public QWidget {
public:
    // lines: "artist=title", split at the first "=".
    TSimilarTrckFrm(TInfoFrm* hub, const QString& artist, const QString& title, const QStringList& lines,
                    QWidget* parent = nullptr);

    QPushButton* AdvGlowButton1 = nullptr;
    QPushButton* AdvGlowButton2 = nullptr;
    QPushButton* AdvGlowButton3 = nullptr;
    TInfoTrackList* VirtualStringTree1 = nullptr;
    QMenu* PopupMenu1 = nullptr;

private:
    TInfoFrm* FHub;
};

// Places three buttons in a row: the first two as wide as their captions + 50.
void PlaceInfoButtons(QPushButton* first, QPushButton* second, QPushButton* third);

} // namespace sonaris
