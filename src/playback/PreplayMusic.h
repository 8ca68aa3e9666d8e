#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

namespace sonaris {

class TAudioStream;
class TDLInfo;
class TVKAudio;

// What a pre-listen drives: the player window.
class IPrelistenPlayer {
public:
    virtual ~IPrelistenPlayer() = default;
    virtual void SetStatusText(const QString& text) = 0;
    // The open stream (the player's one stream), or null.
    virtual TAudioStream* Stream() const = 0;
    // Opens the file and plays it; leaves no stream when it cannot be opened yet.
    virtual void OpenAndPlay(const QString& path, std::int64_t expectedSize) = 0;
    // Slider marks, in thousands of decoded bytes.
    virtual void SetSliderMaximum(int maximum) = 0;
    virtual void SetDownloadMark(int value) = 0;
    virtual void SetPlaybackMark(int value) = 0;
    // The user is moving the playback mark: the pre-listen leaves it alone.
    virtual bool SeekPending() const = 0;
    // The download is complete: nothing is left to cancel or to keep.
    virtual void HideTaskButtons() = 0;
};

// How a pre-listen by name finds its track among the audio results (the
// program's site client does both).
struct TPrelistenTracks {
    // The first result track of that artist and title, or null.
    std::function<TVKAudio*(const QString& artist, const QString& title)> Find;
    // Searches the first result page for "artist title" off the window
    // thread; done runs on the window thread when the results are in.
    std::function<void(const QString& artist, const QString& title, std::function<void()> done)> Search;
};

// Phases of a pre-listen.
enum TPrelistenPhase : int {
    ppFinding = -2,  // the track still has to be found
    ppFollowing = 0, // following the download task
    ppComplete = 1,  // the task is complete and the download mark final
};

// A pre-listen: finds or follows a download task and keeps the player in
// step with it, every half second on the window thread. It never stops the
// download itself. Owned by the player; Terminate ends it at once.
class TPreplayMusic : public QObject {
    Q_OBJECT
public:
    // Either artist and title (the task is then found or made) or a task.
    TPreplayMusic(IPrelistenPlayer& player, TPrelistenTracks tracks, const QString& artist,
                  const QString& title, const std::shared_ptr<TDLInfo>& task);

    void Terminate();
    bool Terminated() const { return FTerminated; }
    // The task followed, null while none (or once it is gone).
    std::shared_ptr<TDLInfo> Task() const { return FTask.lock(); }
    int Phase() const { return FPhase; }
    const QString& Artist() const { return FArtist; }
    const QString& Title() const { return FTitle; }

    // One step: find the track, or bring the player up to the task's state.
    void FollowStep();

private:
    void FindTrack();
    void TrackFound(TVKAudio* track);
    void FollowTask(TDLInfo& task);

    IPrelistenPlayer& FPlayer;
    TPrelistenTracks FTracks;
    QString FArtist;
    QString FTitle;
    std::weak_ptr<TDLInfo> FTask;
    int FPhase;
    bool FSearching = false;
    bool FTerminated = false;
    QTimer FPacer;
};

} // namespace sonaris
