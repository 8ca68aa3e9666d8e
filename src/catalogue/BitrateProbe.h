#pragma once

#include "catalogue/VKAudio.h"
#include "core/WorkerThread.h"

#include <QString>
#include <memory>
#include <vector>

namespace sonaris {

// The probe worker: HEAD requests for the first BitrateFileCount files of a
// track, one after the other. It reaches the track only through the track's
// slot, in work posted to the user-interface thread, and never waits for that
// thread: the start, each file's result and the end are posted there in order
// (the track's OnBitrateBefore, OnBitrateGet and OnBitrateAfter), so a track
// freed meanwhile is simply not told, and whatever the end asks the user, the
// worker has long gone. Terminate (the track being freed) ends it between
// two requests, telling nobody.
class TVKAudioThread : public TWorkerThread {
public:
    // On the user-interface thread: takes the files to probe and the count.
    explicit TVKAudioThread(TVKAudio* track);

protected:
    void Execute() override;

private:
    struct TTarget {
        QString Url;
        int Duration;
    };
    std::shared_ptr<TTrackSlot> FSlot;
    std::vector<TTarget> FFiles;
};

// True from the start of a probe until its end has been handled.
bool TrackProbeRecorded(const TVKAudio* track);
// StartBitrateProbe: starts a probe for the track unless one is recorded.
// Also the start action of a task waiting for its bitrate: a second probe of
// the same files while one runs would only repeat it.
void StartBitrateProbe(TVKAudio* track);

} // namespace sonaris
