/*
 * Builds a lyrics window: the shared button bar from MakeTrackButtons above a read-only,
 * non-wrapping text box holding the song text. The three buttons call into the hub with the artist
 * and title read from the button captions at click time: artist information, listening through
 * RunTrackAction, and similar tracks.
 */
#include "ui/info/LyricForm.h"

#include "ui/info/InfoForm.h"
#include "ui/info/InfoPictures.h"
#include "ui/info/InfoTrackList.h"
#include "ui/info/SimilarTrackForm.h"

#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace sonaris {

TLyricFrm::TLyricFrm(TInfoFrm* hub, const QString& artist, const QString& title, const QString& text,
                     QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("LyricFrm"));
    setWindowTitle(artist + QStringLiteral(" - ") + title);
    const TTrackButtons buttons = MakeTrackButtons(this, artist, title, InfoActionImages().Image(iaSimilar),
                                                   QStringLiteral("Похожие треки"));
    AdvGlowButton1 = buttons.Artist;
    AdvGlowButton2 = buttons.Title;
    // Enabled from the hub's CanListen once, at construction; a later change on the hub does not
    // update it.
    AdvGlowButton2->setEnabled(hub->CanListen());
    AdvGlowButton3 = buttons.Icon;
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    RichEdit1->setReadOnly(true);
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    // Appended to the editor, which is still empty here, so the text becomes its whole content.
    RichEdit1->append(text);

    connect(AdvGlowButton1, &QPushButton::clicked, this,
            [this, hub] { hub->ShowArtist(AdvGlowButton1->text()); });
    connect(AdvGlowButton2, &QPushButton::clicked, this,
            [this, hub] { hub->RunTrackAction(iaListen, AdvGlowButton1->text(), AdvGlowButton2->text()); });
    connect(AdvGlowButton3, &QPushButton::clicked, this,
            [this, hub] { hub->ShowSimilarTracks(AdvGlowButton1->text(), AdvGlowButton2->text()); });

    // The bar keeps its fixed 34-pixel height; stretch 1 gives the text box all the remaining
    // height.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buttons.Bar);
    layout->addWidget(RichEdit1, 1);
}

} // namespace sonaris
