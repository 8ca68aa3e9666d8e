#include "catalogue/BitrateProbe.h"

#include "core/Dialogs.h"
#include "core/FileHelpers.h"
#include "core/Format.h"
#include "core/Options.h"
#include "core/TextCutting.h"
#include "core/UiBridge.h"
#include "downloads/DLInfo.h"
#include "downloads/DownloadQueue.h"
#include "downloads/SafePath.h"
#include "net/HttpClient.h"

#include <QHash>
#include <cmath>

namespace sonaris {

namespace {

constexpr int kProbeAttempts = 5;
constexpr int kProbeTimeoutMs = 1000;

// Probes counted in ActiveJobCount per track (user-interface thread only), so
// each probe is uncounted exactly once.
QHash<const TVKAudio*, int>& CountedProbes() {
    static QHash<const TVKAudio*, int> counted;
    return counted;
}

} // namespace

TVKAudioThread::TVKAudioThread(TVKAudio* track) : FTrack(track) {
    const int count = std::min(track->FileCount(), AppOptions().BitrateFileCount);
    for (int i = 0; i < count; ++i)
        FFiles.push_back(&track->File(i));
}

void TVKAudioThread::Raise(TVKBitrateEvent TVKAudio::*event) {
    UiBridge().RunOnUi([this, event] {
        if (const auto& handler = FTrack->*event)
            handler(FTrack);
    });
}

void TVKAudioThread::Execute() {
    FTrack->SetBitrateState(bsProbing);
    Raise(&TVKAudio::OnBitrateBefore);
    for (int i = 0; i < static_cast<int>(FFiles.size()); ++i) {
        if (Terminated())
            break;
        ProbeFile(*FFiles[static_cast<size_t>(i)]);
        FTrack->SetProbedIndex(i);
        Raise(&TVKAudio::OnBitrateGet);
    }
    UiBridge().RunOnUi([this] {
        if (const auto& handler = FTrack->OnBitrateAfter)
            handler(FTrack);
        if (FTrack->ProbeWorker() == this)
            FTrack->SetProbeWorker(nullptr);
        FTrack->SetBitrateState(bsDone);
    });
}

int EstimateBitrate(std::int64_t length, int durationSeconds) {
    if (durationSeconds <= 0 || length < 0)
        return 0;
    const double q = static_cast<double>(length) * 8.0 / durationSeconds / 32000.0;
    return 32 * static_cast<int>(std::nearbyint(q));
}

void ProbeFile(TVKAudioFile& file) {
    auto client = CreateHttpClient(true);
    client->SetConnectTimeout(kProbeTimeoutMs);
    client->SetReadTimeout(kProbeTimeoutMs);
    file.SetBitrate(0);
    file.SetSize(0);
    for (int attempt = 0; attempt < kProbeAttempts; ++attempt) {
        try {
            const THttpResponse answer = client->Head(file.URL());
            bool ok = false;
            const std::int64_t length = answer.Header("Content-Length").trimmed().toLongLong(&ok);
            // No length, or no duration to divide by: this attempt failed.
            if (!ok || length < 0 || file.Duration() <= 0)
                continue;
            file.SetBitrate(EstimateBitrate(length, file.Duration()));
            file.SetSize(length);
            return;
        } catch (const std::exception&) {
            // A failed attempt: the next one follows at once.
        }
    }
}

std::shared_ptr<TDLInfo> QueueTrackDownload(TVKAudio* track, bool probeNow, const QString& format) {
    if (!track || track->FileCount() == 0)
        return nullptr;
    const TBitrateState state = track->BitrateState();
    if (state == bsProbing)
        return nullptr;
    // Already queued and its task still waits: a second task would never be served.
    if (state == bsQueued && track->DownloadTask())
        return nullptr;

    QString name;
    try {
        name = FormatText(
            format.isEmpty() ? AppOptions().AudioFormat : format,
            {CleanFileName(track->Artist()), CleanFileName(track->Title()), QStringLiteral("битрейт")});
    } catch (const ESonarisError& error) {
        Dialogs().MessageBox(error.Message(), QStringLiteral("Ошибка"), TMsgIcon::Error, mbOK);
        return nullptr;
    }
    const QString path = MakeUniqueFileName(ConfinedPath(AppOptions().AudioPath, name));

    auto task = TDLInfo::Create(track->File(0).URL(), path);
    task->SetState(dsBitrateBusy);
    task->AddToList();
    track->SetDownloadTask(task);

    if (state == bsDone) {
        // Probed before: the choice is made now.
        if (track->OnBitrateAfter)
            track->OnBitrateAfter(track);
        else
            DefaultBitrateAfter(track);
        return task;
    }
    track->SetBitrateState(bsQueued);
    task->SetState(dsBitrateWait);
    task->SetAudioRecord(track);
    if (probeNow)
        StartBitrateProbe(track);
    return task;
}

bool TrackProbeRecorded(const TVKAudio* track) {
    return track->ProbeWorker() != nullptr;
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

void DefaultBitrateBefore(TVKAudio* track) {
    ActiveJobCount.fetch_add(1);
    ++CountedProbes()[track];
    if (const auto task = track->DownloadTask()) {
        task->SetStatusText(QStringLiteral("Выбор битрейта"));
        task->Repaint();
    }
}

void DefaultBitrateGet(TVKAudio* track) {
    const int last = std::min(track->FileCount() - 1, AppOptions().BitrateFileCount - 1);
    const int i = track->ProbedIndex();
    const int percent = static_cast<int>(std::nearbyint((i + 1.0) / (last + 1.0) * 100.0));
    track->SetBitrateText(QString::number(percent) + QLatin1Char('%'));
    if (const auto task = track->DownloadTask()) {
        task->SetPercent(percent);
        task->SetStatusText(QStringLiteral("Выбор битрейта [%1/%2]").arg(i + 1).arg(last + 1));
        task->Repaint();
    }
    if (i == last)
        track->SetBitrateText(QString()); // computed afresh from the probed files
}

void DefaultBitrateAfter(TVKAudio* track) {
    track->SetBitrateKnown(true);
    auto& counted = CountedProbes();
    if (auto it = counted.find(track); it != counted.end()) {
        ActiveJobCount.fetch_sub(1);
        if (--it.value() == 0)
            counted.erase(it);
    }
    ChooseTrackFile(track);
}

void UseDefaultBitrateEvents(TVKAudio& track) {
    if (!track.OnBitrateBefore)
        track.OnBitrateBefore = DefaultBitrateBefore;
    if (!track.OnBitrateGet)
        track.OnBitrateGet = DefaultBitrateGet;
    if (!track.OnBitrateAfter)
        track.OnBitrateAfter = DefaultBitrateAfter;
}

void ClearTrackTask(TVKAudio* track, const TDLInfo* task) {
    if (track && track->DownloadTask().get() == task)
        track->SetDownloadTask(nullptr);
}

} // namespace sonaris
