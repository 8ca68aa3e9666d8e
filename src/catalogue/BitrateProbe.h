#pragma once

#include "core/WorkerThread.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace sonaris {

class TDLInfo;
class TVKAudio;
class TVKAudioFile;

// The three bitrate events of a track, raised on the user-interface thread
// while the probe waits: once before, after each probed file, once after
// (also after an early stop). The site client's owner assigns them; the
// defaults below do the engine's part.
struct TBitrateEvents {
    std::function<void(TVKAudio* track)> OnBitrateBefore;
    std::function<void(TVKAudio* track)> OnBitrateGet;
    std::function<void(TVKAudio* track)> OnBitrateAfter;
};
TBitrateEvents& BitrateEvents();

// The engine's handlers: count the probe in ActiveJobCount, show
// "Выбор битрейта" and "Выбор битрейта [i/n]" in the task's status, and
// ChooseTrackFile when probing ends. A window may wrap them to add its own.
void DefaultBitrateBefore(TVKAudio* track);
void DefaultBitrateGet(TVKAudio* track);
void DefaultBitrateAfter(TVKAudio* track);
void InstallDefaultBitrateHandlers();

// The probe worker: HEAD requests for the first BitrateFileCount files of a
// track, one after the other.
class TVKAudioThread : public TWorkerThread {
public:
    explicit TVKAudioThread(TVKAudio* track);

protected:
    void Execute() override;

private:
    TVKAudio* FTrack;
};

// bitrate = 32 * round-half-even(length * 8 / duration / 32000); 0 when the
// duration is not positive.
int EstimateBitrate(std::int64_t length, int durationSeconds);

// ProbeFile: up to five HEAD requests with one-second time-outs; sets the
// file's bitrate and size (both 0 when every attempt failed).
void ProbeFile(TVKAudioFile& file);

// QueueTrackDownload: makes the task waiting for the track's bitrate and
// starts the probe at once when probeNow is set; an empty format means
// AudioFormat. Returns the task, or nothing when no task was made.
std::shared_ptr<TDLInfo> QueueTrackDownload(TVKAudio* track, bool probeNow,
                                            const QString& format = QString());

// StartBitrateProbe: starts a probe for the track unless one is recorded.
void StartBitrateProbe(TVKAudio* track);
// A probe that is not recorded as the track's probe worker (the start action
// of a task waiting for its bitrate).
void StartExtraBitrateProbe(TVKAudio* track);

// What ChooseTrackFile decides, also what the bitrate window shows.
struct TBitrateChoice {
    int ChosenFile = 0;            // index into the track's files
    int PreferredBitrate = 0;      // the bitrate nearest to NeedBitrate
    int DistinctVariants = 0;      // distinct variant texts among files of known size
    QStringList Variants;          // the window's items, in file order, no repeats
    std::vector<int> VariantFiles; // the file of each item
    int PreselectedFile = -1;      // the file whose item is selected first, -1 for none
};

// The text of one file in the bitrate window: "320 [4:01] 9.2 мб".
QString BitrateVariantText(const TVKAudioFile& file);
TBitrateChoice ComputeBitrateChoice(const TVKAudio& track, int needBitrate);

// ChooseTrackFile: picks the file and finishes the track's task, asking in
// the bitrate window ("FormBitrate") unless the choice is clear or
// AutoBitrate is set. The window gets "Caption", "Variants" (QStringList),
// "VariantFiles" (QVariantList of file indexes), "PreselectedFile" (int,
// -1 for none) and answers mrOk with "File" (the chosen file's index).
void ChooseTrackFile(TVKAudio* track);

// Apply a file to the task: its URL, and the "битрейт" placeholder of the
// path replaced by the file's bitrate (made unique again).
void ApplyTrackFile(TDLInfo& task, const TVKAudioFile& file);
// Finish the task: Percent 0, no audio record, dsQueued, empty status.
void FinishTrackTask(TDLInfo& task);

} // namespace sonaris
