#pragma once

#include <QString>
#include <memory>

namespace sonaris {

class TDLInfo;
class TVKAudio;
class TVKAudioFile;

// Queueing a track of the music list for download: the task waits for the
// track's bitrate probe, then the file is chosen (asking the user when the
// choice is not clear) and the task joins the queue. User-interface thread.

// QueueTrackDownload: makes the task waiting for the track's bitrate and
// starts the probe at once when probeNow is set; an empty format means
// AudioFormat. Returns the task, or nothing when no task was made.
std::shared_ptr<TDLInfo> QueueTrackDownload(TVKAudio* track, bool probeNow,
                                            const QString& format = QString());

// The task of a track's first file, named by the format (empty: AudioFormat)
// with "битрейт" standing for the bitrate until the file is chosen, in
// dsBitrateBusy, added to the list and linked to the track. Throws
// ESonarisError when the format cannot be applied.
std::shared_ptr<TDLInfo> CreateTrackTask(TVKAudio* track, const QString& format = QString());

// The link between a track and the task waiting for its bitrate. Either side
// going away ends the link: the task leaving the queue, or the track being
// freed (heard through the track's OnDelete, which the link assigns).
void LinkTrackTask(TVKAudio* track, const std::shared_ptr<TDLInfo>& task);
// The task waiting for the track, or null.
std::shared_ptr<TDLInfo> TrackTask(const TVKAudio* track);
// The track a task waits for, or null. Any thread.
TVKAudio* TaskTrack(const TDLInfo* task);
// Ends the task's link, if it has one. Any thread.
void UnlinkTask(const TDLInfo* task);

// The engine's part of a track's three bitrate events (the site client's
// owner assigns the events and calls these from its handlers): count the probe
// in ActiveJobCount, show "Выбор битрейта" and "Выбор битрейта [i/n]" with the
// percentage in the task, mark the bitrate known and ChooseTrackFile when
// probing ends. Each probe is counted once and uncounted once, also when two
// probes of one track overlap or the track is freed while probing.
void DefaultBitrateBefore(TVKAudio* track);
void DefaultBitrateGet(TVKAudio* track);
void DefaultBitrateAfter(TVKAudio* track);
// Assigns the three defaults to the events of a track that has none.
void UseDefaultBitrateEvents(TVKAudio& track);

// ChooseTrackFile: picks the file and finishes the track's task, asking the
// user (TDialogs::ChooseFile) unless the choice is clear or AutoBitrate is
// set. A cancelled question removes the task. Questions are asked one at a
// time, in order: a track whose choice comes while a question is open waits
// for its turn, and each question tells which of how many it is.
void ChooseTrackFile(TVKAudio* track);

// Apply a file to the task: its URL, and the "битрейт" placeholder of the
// path replaced by the file's bitrate (made unique again).
void ApplyTrackFile(TDLInfo& task, const TVKAudioFile& file);
// Finish the task: Percent 0, no track, dsQueued, empty status.
void FinishTrackTask(TDLInfo& task);

} // namespace sonaris
