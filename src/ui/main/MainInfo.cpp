// The main window's ways into the music information: the audio list's popup
// entries, the artist and title labels, the information button, and the
// searches the information windows ask of this window.
#include "catalogue/VKAudio.h"
#include "ui/info/InfoForm.h"
#include "ui/main/AudioTreeModel.h"
#include "ui/main/MainForm.h"
#include "ui/player/Cadenzor.h"
#include "vk/VKApi.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace sonaris {
namespace {

// Runs a function when a label is clicked.
class TLabelClick : public QObject {
public:
    // The filter's parent is the label, so it is deleted along with the label. It installs itself
    // on that label only.
    TLabelClick(QLabel* label, std::function<void()> run) : QObject(label), FRun(std::move(run)) {
        label->installEventFilter(this);
        label->setCursor(Qt::PointingHandCursor);
    }

protected:
    // This fires on every mouse release over the label, whichever button was used. It then returns
    // the base result, so the release still reaches the label as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease)
            FRun();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> FRun;
};

} // namespace

void TForm1::ConnectInfoHub() {
    // Turns a handler taking artist and title into a no-argument action. At trigger time the
    // action reads the track under the list's current index, and does nothing when no track is
    // there.
    auto focused = [this](const std::function<void(const QString&, const QString&)>& run) {
        return [this, run] {
            if (const TVKAudio* track = FAudioModel->TrackAt(AudioTree->currentIndex()))
                run(track->Artist(), track->Title());
        };
    };
    pmAudioTree->addAction("Похожие треки", this, focused([](const QString& artist, const QString& title) {
                               InfoHub().ShowSimilarTracks(artist, title);
                           }));
    pmAudioTree->addAction("Текст трека", this, focused([](const QString& artist, const QString& title) {
                               InfoHub().ShowLyrics(artist, title);
                           }));
    // Both handlers read the labels' text at click time, so they follow whatever the labels show
    // then.
    new TLabelClick(AuthorInfo, [this] { InfoHub().ShowArtist(AuthorInfo->text()); });
    new TLabelClick(TrackInfo,
                    [this] { InfoHub().ShowSimilarTracks(AuthorInfo->text(), TrackInfo->text()); });
    connect(AdvGlowButton9, &QToolButton::clicked, this, [] {
        InfoHub().show();
        InfoHub().raise();
        InfoHub().activateWindow();
    });

    TInfoFrm& hub = InfoHub();
    // The mode switches to music before the query is entered and run, so the search goes out as a
    // music search. Only then is the window brought forward.
    hub.OnSearch = [this](const QString& query) {
        youtuberu1Click(smMusic);
        SearchText->setEditText(query);
        SearchButtonClick();
        BringToFront();
    };
    // Listening starts only once the client reports a login. Otherwise the request is dropped.
    hub.OnListen = [this](const QString& artist, const QString& title) {
        if (FVClient->EnsureLoggedIn())
            Cadenzor->StartPrelisten(artist, title, nullptr);
    };
    hub.OnAlbumSearch = [this](const QString& caption, const QStringList& lines) {
        ShowInMultiSearch(lines, caption);
    };
}

} // namespace sonaris
