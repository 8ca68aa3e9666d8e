/*
 * Implements the client's audio side: list addresses, starting and stopping the search worker,
 * taking in found entries and keeping the result list in step with the view. Entries go through
 * AddAudioEntry, which drops uploads already seen in FUploads, into FTracks. UpdateAudioResults
 * then refreshes every track, gives each new one to OnAudioAddNode once (tracked in FShown), and
 * reports progress. The counters live in the shared TVKSession, so a worker may outlive this
 * object; the destructor stops the workers and detaches the session before closing it.
 */
#include "vk/VKApi.h"

#include "core/Options.h"
#include "core/ServiceHosts.h"
#include "video/VideoFile.h"
#include "vk/UploadKey.h"
#include "vk/VKSession.h"

#include <QThread>

namespace sonaris {
namespace {

// Calls end() when it goes out of scope, so an update bracket always closes.
class TUpdateBracket {
public:
    // Fires begin at once and keeps only a reference to end, so the end event must outlive the
    // bracket; the TVKApi members passed here do.
    TUpdateBracket(const TNilEvent& begin, const TNilEvent& end) : FEnd(end) {
        if (begin) {
            begin();
        }
    }
    ~TUpdateBracket() {
        if (FEnd) {
            FEnd();
        }
    }
    TUpdateBracket(const TUpdateBracket&) = delete;
    TUpdateBracket& operator=(const TUpdateBracket&) = delete;

private:
    const TNilEvent& FEnd;
};

} // namespace

// The atomic reference fields bind to counters inside the session, which works only because
// FSession is declared first and so is built before them.
TVKApi::TVKApi()
    : FSession(std::make_shared<TVKSession>()), FTotal(FSession->Total),
      FPagesFetched(FSession->PagesFetched), FEntriesFound(FSession->EntriesFound),
      FVideoPagesFetched(FSession->VideoPagesFetched) {
    // Lets the session reach back to this client for OnUi calls until the destructor clears it.
    FSession->Owner = this;
}

TVKApi::~TVKApi() {
    // Each worker pointer may already be null once its thread has finished and deleted itself.
    for (TWorkerThread* worker : {static_cast<TWorkerThread*>(FSearchThread.data()),
                                  FMultiSearchThread.data(), FVideoSearchThread.data()}) {
        if (worker) {
            worker->Terminate();
        }
    }
    // A worker still running finds no owner and its requests fail at once.
    FSession->Owner = nullptr;
    FSession->Close();
}

QString TVKApi::AudioPageAddress() {
    return ServiceHosts().Root(hkVKSite) + QStringLiteral("/audio.php");
}

QString TVKApi::OwnAudioAddress() {
    // The id "0" asks for the logged-in user's own list.
    return UserAudioAddress(QStringLiteral("0"));
}

QString TVKApi::UserAudioAddress(const QString& userId) {
    return AudioPageAddress() + QStringLiteral("?act=getpages&id=") + userId;
}

QString TVKApi::OwnVideoAddress() {
    return ServiceHosts().Root(hkVKSite) + QStringLiteral("/video.php");
}

QString TVKApi::UserVideoAddress(const QString& userId) {
    return OwnVideoAddress() + QStringLiteral("?id=") + userId;
}

bool TVKApi::IsAudioListAddress(const QString& query) {
    return query.startsWith(AudioPageAddress());
}

QString TVKApi::RetryStatus(int attempt) const {
    return QStringLiteral("Поиск по запросу \"") + FQuery + QStringLiteral("\". Повторный запрос #") +
           QString::number(attempt);
}

// FQuery is set before the login check because the worker copies it when it is built.
void TVKApi::StartAudioSearch(const QString& query, bool continuePaging) {
    FQuery = query;
    if (!EnsureLoggedIn()) {
        return;
    }
    auto* worker = new TVKApiThread(*this, continuePaging);
    FSearchThread = worker;
    worker->start();
}

void TVKApi::StopSearch() {
    if (FSearchThread) {
        FSearchThread->Terminate();
    }
    // The pointer is forgotten at once; the stopping worker's own end code only clears
    // FSearchThread when it still points at that worker.
    FSearchThread = nullptr;
}

bool TVKApi::SearchAudioPage(const QString& query, int page) {
    return FSession->SearchAudioPage(query, page);
}

void TVKApi::SearchAudioPageInBackground(const QString& query, int page, std::function<void()> done) {
    // The session is captured by shared pointer, so the thread keeps it alive even if this client
    // is destroyed meanwhile.
    QThread* worker = QThread::create([session = FSession, query, page, done = std::move(done)] {
        QString error;
        try {
            session->SearchAudioPage(query, page);
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        // A parse failure is not lost: its message goes to the status line, and UpdateAudioResults
        // shows the entries added before it.
        session->OnUi([&](TVKApi& api) {
            api.UpdateAudioResults();
            if (!error.isEmpty() && api.OnStatusText)
                api.OnStatusText(error);
            done();
        });
    });
    // The thread object frees itself once its work returns.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

QString TVKApi::PostSearch(const QStringList& form) {
    return FSession->PostSearch(form);
}

bool TVKApi::ListUserAudioPage(const QString& address) {
    return FSession->ListUserAudioPage(address);
}

void TVKApi::AddAudioEntry(const TVKAudioEntry& entry) {
    // A repeated search or an overlapping page brings uploads already listed;
    // each upload counts once.
    if (!entry.URL.isEmpty()) {
        // Entries without an address skip this check, so they are never treated as repeats.
        const QString upload = UploadKey(entry.URL);
        if (FUploads.contains(upload))
            return;
        FUploads.insert(upload);
    }
    // The bitrate events are copied into each new track as they stand now; changing them later
    // does not reach tracks that already exist.
    const TTrackEvents events{OnBitrateBefore, OnBitrateAfter, OnBitrateGet};
    FTracks.AddEntry(entry.Artist, entry.Title, entry.Duration, entry.URL, events, FNextTrackId);
}

int TVKApi::TrackCount() const {
    return FTracks.Count();
}

TVKAudio* TVKApi::TrackAt(int index) const {
    // An index outside 0..Count-1 gives null instead of reaching into the list.
    return index >= 0 && index < FTracks.Count() ? FTracks.At(index) : nullptr;
}

int TVKApi::FindTrack(const QString& artist, const QString& title) const {
    return FTracks.FindTrack(artist, title);
}

void TVKApi::UpdateAudioResults() {
    const TOptions& options = AppOptions();
    {
        // The inner scope closes the bracket before the progress and status calls, so the list
        // repaints once and before the status changes.
        TUpdateBracket bracket(OnAudioBeginUpdate, OnAudioEndUpdate);
        for (int i = 0; i < FTracks.Count(); ++i) {
            TVKAudio* track = FTracks.At(i);
            track->Refresh(options.AudioFormat, options.AudioPath);
            // The insert happens only when a handler is set, so a track added while no handler is
            // assigned is still shown later, once one is.
            if (OnAudioAddNode && FShown.insert(track).second) {
                OnAudioAddNode(track);
            }
        }
    }
    const int pages = FPagesFetched.load();
    // Over the first ten pages the reported total is capped, e.g. a reported 5000 becomes 1000 for
    // the progress bar.
    if (pages < 10) {
        FTotal.store(std::min(FTotal.load(), 1000));
        if (OnProgressMaximum) {
            OnProgressMaximum(FTotal.load());
        }
    }
    if (OnProgressPosition) {
        // Each page counts as 100 entries, e.g. 3 pages fetched gives position 300.
        OnProgressPosition(pages * 100);
    }
    if (OnStatusText) {
        OnStatusText(QStringLiteral("По запросу \"") + FQuery + QStringLiteral("\" обработано ") +
                     QString::number(qint64(pages) * 100) + QStringLiteral(" аудиозаписей."));
    }
}

void TVKApi::ClearAudioResults() {
    TUpdateBracket bracket(OnAudioBeginUpdate, OnAudioEndUpdate);
    // Walking backwards keeps the indices not yet visited valid while Delete(i) shifts the later
    // ones.
    for (int i = FTracks.Count() - 1; i >= 0; --i) {
        TVKAudio* track = FTracks.At(i);
        const TBitrateState state = track->BitrateState();
        // Tracks queued for or running a bitrate probe stay, with their rows and keys, because
        // that work still uses them.
        if (state == bsQueued || state == bsProbing) {
            continue;
        }
        if (FShown.erase(track) != 0 && OnAudioDeleteNode) {
            OnAudioDeleteNode(track);
        }
        FTracks.Delete(i);
    }
    // Rebuilt from the files of the surviving tracks, so a new search still skips the uploads they
    // already list.
    FUploads.clear();
    for (int i = 0; i < FTracks.Count(); ++i)
        for (int f = 0; f < FTracks.At(i)->FileCount(); ++f)
            FUploads.insert(UploadKey(FTracks.At(i)->File(f).URL()));
}

} // namespace sonaris
