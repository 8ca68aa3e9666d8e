#pragma once

#include "catalogue/TrackList.h"
#include "video/FullLinkRes.h"
#include "vk/VKApiThread.h"
#include "vk/VKTypes.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

namespace sonaris {

class IMultiSearchHost;
class TVKApi;
struct TVideoFile;
struct TVKSession;

using TVKLoggedEvent = std::function<void(TVKApi* sender)>;
using TNilEvent = std::function<void()>;

// The VKontakte client: login, audio search, user and friend lists. One per
// run, owned by the main window (or the command-line program).
//
// Threads: every method runs on the user-interface thread unless it says
// otherwise. The audio search runs on a `TVKApiThread`; it parses pages on its
// own thread and hands every change of the tracks, the catalogue and the view
// to the user-interface thread through UiBridge().RunOnUi, so the tracks are
// only ever touched there.
class TVKApi {
    // Shared with running workers, so it is made before the fields that refer into it.
    std::shared_ptr<TVKSession> FSession;

public:
    TVKApi();
    // Asks a running search to stop; it then finishes without touching this object.
    ~TVKApi();
    TVKApi(const TVKApi&) = delete;
    TVKApi& operator=(const TVKApi&) = delete;

    // ---- events (assigned by the owner) ----
    TVKLoggedEvent OnLoggin;         // after an EnsureLoggedIn that had to log in
    TNilEvent OnBeforeSearch;        // a search or list worker starts
    TNilEvent OnAfterSearch;         // that worker ended, FSearchThread is already none
    TVKBitrateEvent OnBitrateBefore; // copied into every new track
    TVKBitrateEvent OnBitrateAfter;
    TVKBitrateEvent OnBitrateGet;

    // ---- what the audio list and the status line show (assigned by the owner) ----
    // UpdateAudioResults and ClearAudioResults bracket their changes of the
    // list with these two, so the list repaints once.
    TNilEvent OnAudioBeginUpdate;
    TNilEvent OnAudioEndUpdate;
    // Append a root row for the track as the new last row; UpdateAudioResults
    // calls this once per track.
    std::function<void(TVKAudio* track)> OnAudioAddNode;
    // Remove the track's row; called right before a track that has one is freed.
    std::function<void(TVKAudio* track)> OnAudioDeleteNode;
    std::function<void(int maximum)> OnProgressMaximum; // search progress bar
    std::function<void(int position)> OnProgressPosition;
    std::function<void(const QString& text)> OnStatusText; // status bar text

    // ---- login ----
    // True when the site may be used; logs in once a run (silently with the
    // stored credentials, else through the login window, TDialogs::LogIn).
    bool EnsureLoggedIn();
    // Posts the stored VKLogin/VKPass; shows the failure message and returns false on a refusal.
    // Errors other than an HTTP status (no connection, time-out) reach the caller.
    bool Login();
    // Adds a cookie as the site host would have set it ("name=value; attributes").
    void AddSiteCookie(const QString& cookie);
    // Takes the proxy settings as they are now for the site's next request
    // (after the options window); a request under way keeps its connection.
    void ApplyProxySettings();
    bool LoggedIn() const { return FLoggedIn; }

    // ---- audio search ----
    // FQuery := query; after EnsureLoggedIn starts the worker. An audio list
    // address runs the list loop instead of the search.
    void StartAudioSearch(const QString& query, bool continuePaging);
    // One result page (page 0 is the first); true when an entry was accepted.
    // Any thread. A row with an unreadable duration raises ESonarisError after
    // the entries before it were added.
    bool SearchAudioPage(const QString& query, int page);
    // SearchAudioPage on a thread of its own, then UpdateAudioResults and done
    // on the user-interface thread (neither when the client is gone by then).
    // A failed search shows its message in the status line.
    void SearchAudioPageInBackground(const QString& query, int page, std::function<void()> done);
    // The search post with three attempts and the retry status texts; empty
    // text when all failed. Any thread.
    QString PostSearch(const QStringList& form);
    // Shows new tracks, refreshes every track, sets progress and status.
    void UpdateAudioResults();
    // Frees every track except those queued for or running a bitrate probe.
    void ClearAudioResults();
    int TrackCount() const;
    TTrackList& Tracks() { return FTracks; }
    TVKAudio* TrackAt(int index) const;
    // Index of the first track whose TrackKey of "artist title" matches, -1 for none.
    int FindTrack(const QString& artist, const QString& title) const;
    // Adds one found file to the catalogue and the tracks (user-interface
    // thread); an upload already listed (same UploadKey) is not added again.
    void AddAudioEntry(const TVKAudioEntry& entry);
    // The running search or list worker, or null.
    TVKApiThread* SearchThread() const { return FSearchThread.data(); }
    // Asks the running search or list to stop after its current page and forgets it.
    void StopSearch();

    // ---- user and friend lists ----
    // One page of an audio list; true when it was the page asked for and brought an entry. Any thread.
    bool ListUserAudioPage(const QString& address);
    // Reads the friends list once a run. An id that is not a number raises
    // ESonarisError; the friends before it are kept.
    void LoadFriends();
    const std::vector<TVKFriend>& Friends() const { return FFriends; }
    // Reads one page of a video list into FVideos.
    void ListUserVideoPage(const QString& address);
    std::vector<std::unique_ptr<TVideoFile>>& Videos() { return FVideos; }

    // List addresses on the site host.
    static QString AudioPageAddress(); // "http://" + site host + "/audio.php"
    static QString OwnAudioAddress();
    static QString UserAudioAddress(const QString& userId);
    static QString OwnVideoAddress();
    static QString UserVideoAddress(const QString& userId);
    // True when the query is an audio list address (runs the list loop).
    static bool IsAudioListAddress(const QString& query);

    // ---- video ----
    // UpdateVideoResults brackets its new rows with these two.
    TNilEvent OnVideoBeginUpdate;
    TNilEvent OnVideoEndUpdate;
    // Append a row for the video as the new last row of the video list.
    std::function<void(TVideoFile* video)> OnVideoAddNode;
    // FQuery := query; after EnsureLoggedIn starts the video search worker
    // (FVideoSearchThread).
    void StartVideoSearch(const QString& query, bool continuePaging = true);
    // One page of the site's video search (page 0 is the first); true when a
    // video was added. Any thread. A title that cannot be decoded raises
    // ESonarisError after the videos before it were added.
    bool SearchVideoPage(const QString& query, int page);
    // Rows for the videos not shown yet, progress and status.
    void UpdateVideoResults();
    // The file of a single video page; for a withdrawn video a message and no address.
    FullLinkRes ResolveVideoPage(const QString& address);
    // Frees every video (their rows go with them); FVideosShown := 0.
    void ClearVideoResults();

    // ---- state (user-interface thread unless atomic) ----
    int FNextTrackId = 0;
    QString FQuery;                  // current query or list address
    std::atomic<int>& FTotal;        // result count the site reported
    std::atomic<int>& FPagesFetched; // pages of the current search or list
    std::atomic<int>& FEntriesFound; // entries the current search or list brought
    int FVideosShown = 0;
    std::atomic<int>& FVideoPagesFetched;
    QPointer<TWorkerThread> FMultiSearchThread;
    QPointer<TWorkerThread> FVideoSearchThread;
    // What shows a multi-search and queues its finds (assigned by the owner, who
    // clears it before it goes).
    IMultiSearchHost* MultiSearchHost = nullptr;

private:
    friend class TVKApiThread;
    friend class TVKMultiSearchThread;
    friend class TVKVideoSearchThread;
    friend struct TVKSession;

    bool LoginShowingErrors();
    QString RetryStatus(int attempt) const;

    bool FLoggedIn = false;
    std::unordered_set<const TVKAudio*> FShown; // tracks given to OnAudioAddNode
    QSet<QString> FUploads;                     // UploadKey of every listed file
    TTrackList FTracks; // the tracks and the catalogue of name variants they are grouped by
    std::vector<std::unique_ptr<TVideoFile>> FVideos;
    std::vector<TVKFriend> FFriends;
    QPointer<TVKApiThread> FSearchThread;
};

} // namespace sonaris
