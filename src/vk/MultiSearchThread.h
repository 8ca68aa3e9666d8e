#pragma once

#include "core/WorkerThread.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace sonaris {

class TVKApi;
class TVKAudio;
struct TVKSession;

// One line of a multi-search and how far it got.
struct TPlaylistItem {
    QString Text;   // the line as typed
    QString Status; // empty, kLineSearching, kLineFound or kLineNotFound
};

inline const QString kLineSearching = QStringLiteral("Поиск...");
inline const QString kLineFound = QStringLiteral("Найден");
inline const QString kLineNotFound = QStringLiteral("Не найден");

// What the editor hands the worker when a run starts.
struct TMultiSearchJob {
    QStringList Lines;           // the queries, in order; line n (from 1) is numbered n
    QString Folder;              // made at the end of the run (with its parents)
    QString PlaylistPath;        // the m3u written at the end; empty: none
    bool UniquePlaylist = false; // the m3u takes a free numbered name when it is written
};

// How a run ended.
struct TMultiSearchResult {
    int Searched = 0; // lines searched (fewer than the lines after a stop)
    int Found = 0;
    QString PlaylistPath; // the m3u written, empty when none
    QString Error;        // why the m3u could not be written
};

// The side of a multi-search that shows it and queues what it finds: the
// main window's multi-search page or the command line. Every method runs on
// the user-interface thread while the worker waits.
class IMultiSearchHost {
public:
    virtual ~IMultiSearchHost() = default;
    // The run starts: the list of lines is shown with empty statuses in place
    // of the editor; returns the lines and where the files go.
    virtual TMultiSearchJob StartRun() = 0;
    virtual void SetLineStatus(int line, const QString& status) = 0;
    // Queues the track found for line `number` (from 1); returns its file's
    // path relative to the playlist, or nothing when no task was made.
    virtual std::optional<QString> AddFoundTrack(TVKAudio& track, int number) = 0;
    // The run ended (the playlist is written by then).
    virtual void EndRun(const TMultiSearchResult& result) = 0;
};

// The multi-search worker: searches the site for each line of the editor in
// turn, queues the track each found line names and writes an m3u playlist of
// them. Started by StartMultiSearch; reaches the client and its host
// (TVKApi::MultiSearchHost) only on the user-interface thread, and ends
// without touching either once the client is gone. A stop request takes
// effect before the next line; the playlist of the lines found so far is
// written all the same.
class TVKMultiSearchThread final : public TWorkerThread {
public:
    explicit TVKMultiSearchThread(TVKApi& owner);

    static inline const QString kStartText = QStringLiteral("Запрос на поиск");

protected:
    void Execute() override;

private:
    // Searches one line; true when a track of that name is in the results.
    bool SearchLine(const QString& line, int number, QStringList& m3u);
    void Finish(const TMultiSearchJob& job, const QStringList& m3u, TMultiSearchResult& result);

    std::shared_ptr<TVKSession> FSession; // outlives the owner while the worker runs
};

// Starts the worker after EnsureLoggedIn and keeps it in FMultiSearchThread;
// nothing when one runs already or the login failed.
void StartMultiSearch(TVKApi& api);

} // namespace sonaris
