#include "downloads/TrackDownload.h"

#include "catalogue/BitrateChoice.h"
#include "catalogue/BitrateProbe.h"
#include "catalogue/VKAudio.h"
#include "core/Dialogs.h"
#include "core/Errors.h"
#include "core/FileHelpers.h"
#include "core/Format.h"
#include "core/Options.h"
#include "core/TextCutting.h"
#include "downloads/ActiveJobs.h"
#include "downloads/AudioTags.h"
#include "downloads/DLInfo.h"
#include "downloads/DownloadQueue.h"
#include "downloads/SafePath.h"

#include <QHash>
#include <cmath>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace sonaris {

namespace {

// Both directions of every link, under one lock: a task may be freed on a
// worker thread.
struct TTrackLinks {
    std::mutex Lock;
    std::unordered_map<const TVKAudio*, std::weak_ptr<TDLInfo>> Tasks;
    std::unordered_map<const TDLInfo*, TVKAudio*> Tracks;
};

TTrackLinks& Links() {
    static auto* links = new TTrackLinks; // lives to the end of the process
    return *links;
}

// Probes counted in ActiveJobCount per track (user-interface thread only), so
// each probe is uncounted exactly once.
QHash<const TVKAudio*, int>& CountedProbes() {
    static auto* counted = new QHash<const TVKAudio*, int>; // lives to the end of the process
    return *counted;
}

void UncountProbe(const TVKAudio* track, bool all) {
    auto& counted = CountedProbes();
    const auto it = counted.find(track);
    if (it == counted.end())
        return;
    const int drop = all ? it.value() : 1;
    ActiveJobCount.fetch_sub(drop);
    if ((it.value() -= drop) == 0)
        counted.erase(it);
}

void UnlinkTrack(const TVKAudio* track) {
    std::lock_guard lock(Links().Lock);
    const auto it = Links().Tasks.find(track);
    if (it == Links().Tasks.end())
        return;
    std::erase_if(Links().Tracks, [track](const auto& entry) { return entry.second == track; });
    Links().Tasks.erase(it);
}

// The track's OnDelete while downloads follow it.
void ForgetTrack(TVKAudio* track) {
    UnlinkTrack(track);
    UncountProbe(track, true);
}

} // namespace

void LinkTrackTask(TVKAudio* track, const std::shared_ptr<TDLInfo>& task) {
    UnlinkTrack(track);
    {
        std::lock_guard lock(Links().Lock);
        Links().Tasks[track] = task;
        Links().Tracks[task.get()] = track;
    }
    track->OnDelete = ForgetTrack;
    SetTaskTags(task, {track->Artist(), track->Title(), QString(), 0});
}

std::shared_ptr<TDLInfo> TrackTask(const TVKAudio* track) {
    std::weak_ptr<TDLInfo> task;
    {
        std::lock_guard lock(Links().Lock);
        const auto it = Links().Tasks.find(track);
        if (it == Links().Tasks.end())
            return nullptr;
        task = it->second;
    }
    // Locked outside: the last reference going frees the task, which unlinks itself.
    return task.lock();
}

TVKAudio* TaskTrack(const TDLInfo* task) {
    std::lock_guard lock(Links().Lock);
    const auto it = Links().Tracks.find(task);
    return it == Links().Tracks.end() ? nullptr : it->second;
}

void UnlinkTask(const TDLInfo* task) {
    std::lock_guard lock(Links().Lock);
    const auto it = Links().Tracks.find(task);
    if (it == Links().Tracks.end())
        return;
    Links().Tasks.erase(it->second);
    Links().Tracks.erase(it);
}

std::shared_ptr<TDLInfo> CreateTrackTask(TVKAudio* track, const QString& format) {
    const QString name = FormatText(
        format.isEmpty() ? AppOptions().AudioFormat : format,
        {CleanFileName(track->Artist()), CleanFileName(track->Title()), QStringLiteral("битрейт")});
    auto task =
        TDLInfo::Create(track->File(0).URL(), MakeUniqueFileName(ConfinedPath(AppOptions().AudioPath, name)));
    task->SetState(dsBitrateBusy);
    task->AddToList();
    LinkTrackTask(track, task);
    return task;
}

std::shared_ptr<TDLInfo> QueueTrackDownload(TVKAudio* track, bool probeNow, const QString& format) {
    if (!track || track->FileCount() == 0)
        return nullptr;
    const TBitrateState state = track->BitrateState();
    if (state == bsProbing)
        return nullptr;
    // Already queued and its task still waits: a second task would never be served.
    if (state == bsQueued && TrackTask(track))
        return nullptr;

    std::shared_ptr<TDLInfo> task;
    try {
        task = CreateTrackTask(track, format);
    } catch (const ESonarisError& error) {
        Dialogs().MessageBox(error.Message(), QStringLiteral("Ошибка"), TMsgIcon::Error, mbOK);
        return nullptr;
    }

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
    if (probeNow)
        StartBitrateProbe(track);
    return task;
}

void DefaultBitrateBefore(TVKAudio* track) {
    ActiveJobCount.fetch_add(1);
    ++CountedProbes()[track];
    // A track freed while probing still gives its count back.
    track->OnDelete = ForgetTrack;
    if (const auto task = TrackTask(track)) {
        task->SetStatusText(QStringLiteral("Выбор битрейта"));
        task->Repaint();
    }
}

void DefaultBitrateGet(TVKAudio* track) {
    const int last = std::min(track->FileCount() - 1, AppOptions().BitrateFileCount - 1);
    const int i = track->ProbedIndex();
    const int percent = static_cast<int>(std::nearbyint((i + 1.0) / (last + 1.0) * 100.0));
    track->SetBitrateText(QString::number(percent) + QLatin1Char('%'));
    if (const auto task = TrackTask(track)) {
        task->SetPercent(percent);
        task->SetStatusText(QStringLiteral("Выбор битрейта [%1/%2]").arg(i + 1).arg(last + 1));
        task->Repaint();
    }
    if (i == last)
        track->SetBitrateText(QString()); // computed afresh from the probed files
}

void DefaultBitrateAfter(TVKAudio* track) {
    track->SetBitrateKnown(true);
    UncountProbe(track, false);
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

void ApplyTrackFile(TDLInfo& task, const TVKAudioFile& file) {
    task.SetSourceURL(file.URL());
    const QString path = ReplaceAllUnicode(task.LocalPath(), QStringLiteral("битрейт"),
                                           QString::number(file.Bitrate()), false);
    task.SetLocalPath(MakeUniqueFileName(path));
}

void FinishTrackTask(TDLInfo& task) {
    task.SetPercent(0);
    // The track lets go too, so a later probe of it cannot touch a queued task.
    UnlinkTask(&task);
    task.SetState(dsQueued);
    task.SetStatusText(QString());
    task.Repaint();
}

namespace {

// Bitrate questions are asked one at a time, in order: a choice that needs the
// user while a window is open waits for its turn.
struct TQuestionLine {
    bool Asking = false;
    int Asked = 0; // questions asked in the current row
    std::deque<std::weak_ptr<TTrackSlot>> Waiting;
};

TQuestionLine& Questions() {
    static TQuestionLine line;
    return line;
}

// Tracks other than current whose probe runs or is about to start and whose
// task waits for it: each may still bring a question.
int ProbesToCome(const TVKAudio* current) {
    std::vector<const TVKAudio*> tracks;
    {
        std::lock_guard lock(Links().Lock);
        for (const auto& [track, task] : Links().Tasks)
            if (track != current && !task.expired())
                tracks.push_back(track);
    }
    int count = 0;
    for (const TVKAudio* track : tracks) {
        const TBitrateState state = track->BitrateState();
        if (state == bsProbing || (state == bsQueued && AppOptions().DownloadsRunning))
            ++count;
    }
    return count;
}

// Makes the choice when it needs nobody; false when the user has to be asked.
bool ChooseAlone(TVKAudio* track) {
    if (!track || track->FileCount() == 0)
        return true;
    const std::shared_ptr<TDLInfo> task = TrackTask(track);
    if (!task)
        return true;
    const TBitrateChoice choice = ComputeBitrateChoice(*track, AppOptions().NeedBitrate);
    if (choice.DistinctVariants == 1 || AppOptions().AutoBitrate) {
        ApplyTrackFile(*task, track->File(choice.ChosenFile));
        FinishTrackTask(*task);
        return true;
    }
    return false;
}

void AskTrackFile(TVKAudio* track) {
    TQuestionLine& line = Questions();
    const std::shared_ptr<TDLInfo> task = TrackTask(track);
    const TBitrateChoice choice = ComputeBitrateChoice(*track, AppOptions().NeedBitrate);
    TBitrateQuestion question;
    question.Caption = track->Artist() + QStringLiteral(" - ") + track->Title();
    question.Variants = choice.Variants;
    question.VariantFiles = choice.VariantFiles;
    question.PreselectedFile = choice.PreselectedFile;
    question.Number = ++line.Asked;
    question.Count = line.Asked + int(line.Waiting.size()) + ProbesToCome(track);
    const std::shared_ptr<TTrackSlot> slot = track->Slot();
    line.Asking = true;
    const std::optional<int> file = Dialogs().ChooseFile(question);
    line.Asking = false;
    // The answer queues the task, unless it left the list while the question was open.
    if (!task->Listed())
        return;
    if (!file) {
        task->RemoveFromList();
        return;
    }
    if (const TVKAudio* alive = slot->Track; alive && *file >= 0 && *file < alive->FileCount())
        ApplyTrackFile(*task, alive->File(*file));
    FinishTrackTask(*task);
}

} // namespace

void ChooseTrackFile(TVKAudio* track) {
    if (ChooseAlone(track))
        return;
    TQuestionLine& line = Questions();
    if (line.Asking) {
        line.Waiting.push_back(track->Slot());
        return;
    }
    AskTrackFile(track);
    // Then the tracks that waited, in order; each choice is made afresh, as
    // the last window may have switched to choosing automatically.
    while (!line.Waiting.empty()) {
        const std::shared_ptr<TTrackSlot> next = line.Waiting.front().lock();
        line.Waiting.pop_front();
        if (next && next->Track && !ChooseAlone(next->Track))
            AskTrackFile(next->Track);
    }
    line.Asked = 0;
}

} // namespace sonaris
