#pragma once

#include "catalogue/VKAudio.h"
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

// The engine's part of a track's three bitrate events (the site client's
// owner assigns the events and calls these from its handlers): count the probe
// in ActiveJobCount, show "Выбор битрейта" and "Выбор битрейта [i/n]" with the
// percentage in the task, mark the bitrate known and ChooseTrackFile when
// probing ends. Each probe is counted once and uncounted once, also when two
// probes of one track overlap.
void DefaultBitrateBefore(TVKAudio* track);
void DefaultBitrateGet(TVKAudio* track);
void DefaultBitrateAfter(TVKAudio* track);
// Assigns the three defaults to the events of a track that has none.
void UseDefaultBitrateEvents(TVKAudio& track);

// The probe worker: HEAD requests for the first BitrateFileCount files of a
// track, one after the other.
class TVKAudioThread : public TWorkerThread {
public:
    // On the user-interface thread: takes the files to probe and the count.
    explicit TVKAudioThread(TVKAudio* track);

protected:
    void Execute() override;

private:
    void Raise(TVKBitrateEvent TVKAudio::*event);

    TVKAudio* FTrack;
    std::vector<TVKAudioFile*> FFiles;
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

// True while the track has a probe worker recorded.
bool TrackProbeRecorded(const TVKAudio* track);
// StartBitrateProbe: starts a probe for the track unless one is recorded.
// Also the start action of a task waiting for its bitrate: a second probe of
// the same files while one runs would only repeat it, and a probe that is not
// recorded could outlive its track.
void StartBitrateProbe(TVKAudio* track);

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
// AutoBitrate is set. The window gets "Track" (the TVKAudio* as a
// QVariant of void*), "Caption", "Variants" (QStringList), "VariantFiles"
// (QVariantList of file indexes) and "PreselectedFile" (int, -1 for none). It
// answers mrOk either with "File" (the chosen file's index, which the engine
// then applies) or having applied the file itself; any other answer removes
// the task.
void ChooseTrackFile(TVKAudio* track);

// Apply a file to the task: its URL, and the "битрейт" placeholder of the
// path replaced by the file's bitrate (made unique again).
void ApplyTrackFile(TDLInfo& task, const TVKAudioFile& file);
// Finish the task: Percent 0, no audio record, dsQueued, empty status.
void FinishTrackTask(TDLInfo& task);

// The task is going away: the track forgets it when it still points at it.
void ClearTrackTask(TVKAudio* track, const TDLInfo* task);

} // namespace sonaris
