/*
 * Builds the button bar shared by one-track windows and the window listing tracks similar to one
 * track. MakeTrackButtons places its buttons by hand inside a fixed-height bar; the similar-tracks
 * window puts that bar over a TInfoTrackList with artist and title columns and three icon-only
 * action columns, bound to the hub. The window's own track, read from the bar's captions, drives
 * the buttons and the context menu, while each list row drives its own cell actions.
 */
#include "ui/info/SimilarTrackForm.h"

#include "ui/info/InfoForm.h"
#include "ui/info/InfoPictures.h"
#include "ui/info/InfoTrackList.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace sonaris {

TTrackButtons MakeTrackButtons(QWidget* parent, const QString& artist, const QString& title,
                               const QPixmap& icon, const QString& hint) {
    auto* bar = new QWidget(parent);
    bar->setFixedHeight(34);
    // The buttons are children of bar and are positioned with fixed geometry rather than a layout.
    TTrackButtons b{bar, new QPushButton(artist, bar), new QPushButton(title, bar), new QPushButton(bar)};
    b.Artist->setObjectName(QStringLiteral("AdvGlowButton1"));
    b.Title->setObjectName(QStringLiteral("AdvGlowButton2"));
    b.Icon->setObjectName(QStringLiteral("AdvGlowButton3"));
    b.Icon->setIcon(QIcon(icon));
    b.Icon->setToolTip(hint);
    // Worked example: an artist caption 80 pixels wide gives a 130-pixel button at x 4..133, so
    // the title button starts at 133 + 1 + 8 = 142.
    b.Artist->setGeometry(4, 4, b.Artist->fontMetrics().horizontalAdvance(artist) + 50, 26);
    b.Title->setGeometry(b.Artist->geometry().right() + 1 + 8, 4,
                         b.Title->fontMetrics().horizontalAdvance(title) + 50, 26);
    b.Icon->setGeometry(b.Title->geometry().right() + 1 + 8, 4, 26, 26);
    return b;
}

TSimilarTrckFrm::TSimilarTrckFrm(TInfoFrm* hub, const QString& artist, const QString& title,
                                 const QStringList& lines, QWidget* parent)
    : QWidget(parent), FHub(hub) {
    setObjectName(QStringLiteral("SimilarTrckFrm"));
    setWindowTitle(artist + QStringLiteral(" - ") + title);
    const TTrackButtons buttons = MakeTrackButtons(this, artist, title, InfoActionImages().Image(iaLyrics),
                                                   QStringLiteral("Текст трека"));
    AdvGlowButton1 = buttons.Artist;
    AdvGlowButton2 = buttons.Title;
    AdvGlowButton3 = buttons.Icon;

    // Clicking an artist cell opens artist information and a title cell listens; the three blank
    // 18-pixel columns search, show lyrics and show similar tracks.
    VirtualStringTree1 = new TInfoTrackList({{QStringLiteral("Исполнитель"), 250, ifArtist, iaArtist},
                                             {QStringLiteral("Название"), 250, ifTitle, iaListen},
                                             {QString(), 18, ifEmpty, iaSearch},
                                             {QString(), 18, ifEmpty, iaLyrics},
                                             {QString(), 18, ifEmpty, iaSimilar}},
                                            this);
    VirtualStringTree1->setObjectName(QStringLiteral("VirtualStringTree1"));
    FHub->BindTrackList(VirtualStringTree1);
    QList<TFMTrack> rows;
    for (const QString& line : lines) {
        // The split is at the first '=' only: "A=B=C" gives artist "A" and title "B=C", and a line
        // without '=' becomes the artist with an empty title; listeners and duration are 0.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        rows << TFMTrack{eq < 0 ? line : line.left(eq), eq < 0 ? QString() : line.mid(eq + 1), 0, 0};
    }
    VirtualStringTree1->SetTracks(rows);

    // The menu and the buttons act on this window's own track, not on a row.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each action reads the captions when it runs, so menu items and buttons share the same three
    // lambdas.
    auto artistInfo = [this] { FHub->ShowArtist(AdvGlowButton1->text()); };
    auto listen = [this] { FHub->RunTrackAction(iaListen, AdvGlowButton1->text(), AdvGlowButton2->text()); };
    auto lyrics = [this] { FHub->ShowLyrics(AdvGlowButton1->text(), AdvGlowButton2->text()); };
    QAction* n1 = PopupMenu1->addAction(QStringLiteral("Поиск трека"), this, artistInfo);
    QAction* n2 = PopupMenu1->addAction(QStringLiteral("Прослушать трек"), this, listen);
    QAction* n3 = PopupMenu1->addAction(QStringLiteral("Текст трека"), this, lyrics);
    n1->setObjectName(QStringLiteral("N1"));
    n2->setObjectName(QStringLiteral("N2"));
    n3->setObjectName(QStringLiteral("N3"));
    // The listen item and button are enabled from CanListen once, at construction.
    n2->setEnabled(FHub->CanListen());
    AdvGlowButton2->setEnabled(FHub->CanListen());
    connect(AdvGlowButton1, &QPushButton::clicked, this, artistInfo);
    connect(AdvGlowButton2, &QPushButton::clicked, this, listen);
    connect(AdvGlowButton3, &QPushButton::clicked, this, lyrics);
    // The menu opens for any point of the list, and its items act on the window's own track, not
    // on the row under the pointer; the request position is in viewport coordinates, hence the
    // mapping to the screen.
    VirtualStringTree1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(VirtualStringTree1, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        PopupMenu1->popup(VirtualStringTree1->viewport()->mapToGlobal(pos));
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buttons.Bar);
    layout->addWidget(VirtualStringTree1, 1);
}

} // namespace sonaris
