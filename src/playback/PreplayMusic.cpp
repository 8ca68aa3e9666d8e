/*
 * Runs a pre-listen on a half-second timer on the window thread. Each FollowStep either looks for
 * the track or brings the player's stream, slider and status up to the state of the download task.
 * Without a task the phase stays ppFinding until FindTrack finds the track, starting at most one
 * asynchronous search, and a found track gets a queued download that is then followed. FollowTask
 * hands the task's size and completion to the stream, sets the slider in thousands of decoded
 * bytes, and opens the file in the player once the task has one. FTask is held weakly, so a task
 * deleted elsewhere ends the following.
 */
#include "playback/PreplayMusic.h"

#include "catalogue/VKAudio.h"
#include "downloads/DLInfo.h"
#include "downloads/TrackDownload.h"
#include "playback/AudioStream.h"

#include <QPointer>
#include <cmath>

namespace sonaris {

namespace {
constexpr int kStepMs = 500;

// Rounds to the nearest thousand: 1,234,567 bytes gives 1235.
int Thousands(std::int64_t bytes) {
    return int(std::lround(double(bytes) / 1000.0));
}

// The task states in which the step opens the file and moves the playback mark.
bool HasFile(TDLState state) {
    return state == dsStopped || state == dsActive || state == dsDone;
}
} // namespace

TPreplayMusic::TPreplayMusic(IPrelistenPlayer& player, TPrelistenTracks tracks, const QString& artist,
                             const QString& title, const std::shared_ptr<TDLInfo>& task)
    : FPlayer(player), FTracks(std::move(tracks)), FArtist(artist), FTitle(title), FTask(task),
      FPhase(task ? ppFollowing : ppFinding) {
    FPacer.setInterval(kStepMs);
    connect(&FPacer, &QTimer::timeout, this, &TPreplayMusic::FollowStep);
    FPacer.start();
    // The first step runs as soon as the event loop gets control, rather than after the first
    // interval.
    QTimer::singleShot(0, this, &TPreplayMusic::FollowStep);
}

void TPreplayMusic::Terminate() {
    FTerminated = true;
    FPacer.stop();
}

void TPreplayMusic::FollowStep() {
    if (FTerminated)
        return;
    if (const std::shared_ptr<TDLInfo> task = FTask.lock())
        FollowTask(*task);
    else if (FPhase < 0 && !FSearching)
        FindTrack();
}

void TPreplayMusic::FindTrack() {
    // Find may be unset, which counts as not found.
    if (TVKAudio* track = FTracks.Find ? FTracks.Find(FArtist, FTitle) : nullptr) {
        TrackFound(track);
        return;
    }
    if (!FTracks.Search) {
        FPhase = ppFollowing;
        FPlayer.SetStatusText("Не найден");
        return;
    }
    // One search only; the steps wait for it.
    FSearching = true;
    // The QPointer lets done return quietly if the pre-listen was deleted before the results came
    // in.
    FTracks.Search(FArtist, FTitle, [self = QPointer<TPreplayMusic>(this)] {
        if (!self || self->FTerminated)
            return;
        self->FSearching = false;
        self->FPhase = ppFollowing;
        TVKAudio* track = self->FTracks.Find(self->FArtist, self->FTitle);
        if (track)
            self->TrackFound(track);
        else
            self->FPlayer.SetStatusText("Не найден");
    });
}

void TPreplayMusic::TrackFound(TVKAudio* track) {
    FPlayer.SetStatusText("Выбор битрейта...");
    // A download is queued here only for a track whose bitrate state is bsNone; otherwise nothing
    // is queued and the phase is left as it was.
    if (track->BitrateState() != bsNone)
        return;
    FTask = QueueTrackDownload(track, true);
    FPhase = ppFollowing;
}

void TPreplayMusic::FollowTask(TDLInfo& task) {
    const TDLState state = task.State();
    TAudioStream* stream = FPlayer.Stream();
    if (stream) {
        // The size is passed on every step, so the stream's length follows the task once the task
        // learns the final size.
        stream->SetExpectedSize(task.Size());
        // Nothing more will be written: the end of the file is the end of the track.
        if (state == dsDone || state == dsError || !task.Listed())
            stream->SetComplete();
    }
    if (stream && FPhase == ppFollowing) {
        // A length of 5,000,000 bytes gives a maximum of 5000, and a task at 40% then puts the
        // download mark at 2000.
        const int maximum = Thousands(stream->Length());
        FPlayer.SetSliderMaximum(maximum);
        if (state == dsActive)
            FPlayer.SetDownloadMark(maximum * task.Percent() / 100);
        else if (state == dsStopped || state == dsDone)
            FPlayer.SetDownloadMark(maximum);
        // ppComplete ends the slider updates above, since that block runs only while the phase is
        // ppFollowing.
        if (state == dsDone) {
            FPhase = ppComplete;
            FPlayer.HideTaskButtons();
        }
    }
    // The playback mark is left alone while the user drags it.
    if (stream && HasFile(state) && !FPlayer.SeekPending())
        FPlayer.SetPlaybackMark(Thousands(stream->Position()));
    if (state == dsQueued)
        FPlayer.SetStatusText("Ожидание закачки");
    // Runs on every step until a stream exists, so a file too short to open is tried again half a
    // second later.
    if (HasFile(state) && !stream) {
        FPlayer.SetStatusText(QString());
        FPlayer.OpenAndPlay(task.LocalPath(), task.Size());
    }
}

} // namespace sonaris
