#pragma once

#include <QStringList>
#include <QWidget>

class QMenu;
class QPixmap;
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

// The bar of a one-track window: buttons with the artist and the title, each
// as wide as its caption + 50, then an icon-only button; 8 pixels apart.
struct TTrackButtons {
    QWidget* Bar;
    QPushButton* Artist;
    QPushButton* Title;
    QPushButton* Icon;
};
TTrackButtons MakeTrackButtons(QWidget* parent, const QString& artist, const QString& title,
                               const QPixmap& icon, const QString& hint);

} // namespace sonaris
