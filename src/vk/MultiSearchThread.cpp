/*
 * Runs a multi-search off the user-interface thread. StartMultiSearch registers and starts the
 * worker. Execute walks the job's lines: each search runs on the worker, while every read of
 * TVKApi and its host goes through FSession->OnUi. Finish then writes the folder and playlist on
 * the worker, and only after that is the host told the run ended.
 */
#include "vk/MultiSearchThread.h"

#include "catalogue/VKAudio.h"
#include "core/AtomicSave.h"
#include "core/FileHelpers.h"
#include "core/M3uPlaylist.h"
#include "vk/VKApi.h"
#include "vk/VKSession.h"

#include <QDir>
#include <exception>

namespace sonaris {

// The worker keeps the owner's session by shared pointer, not the owner itself.
TVKMultiSearchThread::TVKMultiSearchThread(TVKApi& owner) : FSession(owner.FSession) {}

void StartMultiSearch(TVKApi& api) {
    // Does nothing if a worker is already registered or the login fails.
    if (api.FMultiSearchThread || !api.EnsureLoggedIn())
        return;
    auto* worker = new TVKMultiSearchThread(api);
    // Registered before starting, so a second start during the run is refused.
    api.FMultiSearchThread = worker;
    worker->start();
}

void TVKMultiSearchThread::Execute() {
    FSession->OnUi([](TVKApi& api) {
        if (api.OnBeforeSearch)
            api.OnBeforeSearch();
    });
    TMultiSearchJob job;
    FSession->OnUi([&](TVKApi& api) {
        if (api.MultiSearchHost)
            job = api.MultiSearchHost->StartRun();
        if (api.OnStatusText)
            api.OnStatusText(kStartText);
        // The page counter starts from zero for each run.
        api.FPagesFetched.store(0);
    });

    QStringList m3u;
    TMultiSearchResult result;
    // Terminated is checked only before each line, so a stop lets the current line finish.
    // Searched counts only the lines actually tried.
    for (int i = 0; i < job.Lines.size() && !Terminated(); ++i) {
        FSession->OnUi([i](TVKApi& api) {
            if (api.MultiSearchHost)
                api.MultiSearchHost->SetLineStatus(i, kLineSearching);
        });
        // The host numbers lines from 1; statuses use the zero-based index.
        if (SearchLine(job.Lines[i], i + 1, m3u))
            ++result.Found;
        ++result.Searched;
    }

    FSession->OnUi([this](TVKApi& api) {
        // Clears the slot only if it still holds this worker, before the playlist is written.
        if (api.FMultiSearchThread.data() == this)
            api.FMultiSearchThread = nullptr;
    });
    Finish(job, m3u, result);
    // The host hears the result only after Finish has written or failed to write the playlist.
    FSession->OnUi([&](TVKApi& api) {
        if (api.MultiSearchHost)
            api.MultiSearchHost->EndRun(result);
        if (api.OnAfterSearch)
            api.OnAfterSearch();
    });
}

bool TVKMultiSearchThread::SearchLine(const QString& line, int number, QStringList& m3u) {
    try {
        // Only exceptions derived from std::exception are caught here.
        FSession->SearchAudioPage(line, 0);
    } catch (const std::exception&) {
        // A page that could not be read brings nothing new; earlier results still count.
    }
    bool found = false;
    FSession->OnUi([&](TVKApi& api) {
        api.UpdateAudioResults();
        // Results are refreshed first, then the line is matched by name with an empty second
        // argument.
        const int index = api.FindTrack(line, QString());
        found = index >= 0;
        if (found && api.MultiSearchHost) {
            TVKAudio& track = *api.TrackAt(index);
            // A found track the host does not queue still counts as found but is left out of the
            // playlist. The #EXTM3U header comes before the first entry only, so a run that queues
            // nothing leaves m3u empty.
            if (const auto entry = api.MultiSearchHost->AddFoundTrack(track, number)) {
                if (m3u.isEmpty())
                    m3u << QStringLiteral("#EXTM3U");
                m3u << M3uEntry(track.Artist() + QStringLiteral(" - ") + track.Title(), *entry);
            }
        }
        if (api.MultiSearchHost)
            api.MultiSearchHost->SetLineStatus(number - 1, found ? kLineFound : kLineNotFound);
    });
    return found;
}

void TVKMultiSearchThread::Finish(const TMultiSearchJob& job, const QStringList& m3u,
                                  TMultiSearchResult& result) {
    // Written here, not on the window thread: the save waits for the disk.
    if (!job.Folder.isEmpty() && !QDir().mkpath(job.Folder)) {
        result.Error =
            QStringLiteral("Не удалось создать папку \"%1\"").arg(QDir::toNativeSeparators(job.Folder));
        return;
    }
    if (job.PlaylistPath.isEmpty())
        return;
    // With UniquePlaylist set, an existing file is never overwritten; a free numbered name is used
    // instead.
    const QString path = job.UniquePlaylist ? MakeUniqueFileName(job.PlaylistPath) : job.PlaylistPath;
    QString reason;
    // Success records the path; failure records the reason in Error, and nothing is thrown.
    if (SaveFileAtomically(path, M3uBytes(m3u), &reason))
        result.PlaylistPath = path;
    else
        result.Error = QStringLiteral("Не удалось сохранить плейлист \"%1\": %2")
                           .arg(QDir::toNativeSeparators(path), reason);
}

} // namespace sonaris
