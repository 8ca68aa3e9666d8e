#include "catalogue/BitrateProbe.h"

#include "catalogue/BitrateEstimate.h"
#include "core/Options.h"
#include "core/UiBridge.h"

namespace sonaris {

TVKAudioThread::TVKAudioThread(TVKAudio* track) : FSlot(track->Slot()) {
    const int count = std::min(track->FileCount(), AppOptions().BitrateFileCount);
    for (int i = 0; i < count; ++i)
        FFiles.push_back({track->File(i).URL(), track->File(i).Duration()});
}

void TVKAudioThread::Execute() {
    UiBridge().PostToUi([slot = FSlot] {
        if (TVKAudio* track = slot->Track; track && track->OnBitrateBefore)
            track->OnBitrateBefore(track);
    });
    for (int i = 0; i < static_cast<int>(FFiles.size()); ++i) {
        if (Terminated())
            break;
        const TTarget& file = FFiles[static_cast<size_t>(i)];
        const TProbeResult result = ProbeUrl(file.Url, file.Duration, [this] { return Terminated(); });
        if (Terminated())
            return; // the track is gone: nobody to tell
        UiBridge().PostToUi([slot = FSlot, i, result] {
            TVKAudio* track = slot->Track;
            if (!track)
                return;
            track->File(i).SetBitrate(result.Bitrate);
            track->File(i).SetSize(result.Size);
            track->SetProbedIndex(i);
            if (track->OnBitrateGet)
                track->OnBitrateGet(track);
        });
    }
    if (Terminated())
        return;
    UiBridge().PostToUi([slot = FSlot, self = static_cast<QObject*>(this)] {
        if (TVKAudio* track = slot->Track; track && track->OnBitrateAfter)
            track->OnBitrateAfter(track);
        // Still probing while the end is handled (also while it asks the
        // user), so the track is neither freed nor probed again meanwhile.
        TVKAudio* track = slot->Track;
        if (!track)
            return;
        if (track->ProbeWorker() == self)
            track->SetProbeWorker(nullptr);
        track->SetBitrateState(bsDone);
    });
}

bool TrackProbeRecorded(const TVKAudio* track) {
    return track->ProbeWorker() != nullptr || track->BitrateState() == bsProbing;
}

void StartBitrateProbe(TVKAudio* track) {
    if (TrackProbeRecorded(track))
        return;
    auto* probe = new TVKAudioThread(track);
    // Marked at once so that the track is not freed before the probe begins.
    track->SetBitrateState(bsProbing);
    track->SetProbeWorker(probe);
    probe->start();
}

} // namespace sonaris
