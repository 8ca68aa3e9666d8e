// Probing a track's files with HEAD requests, through to a finished download.
#include "DownloadTestEnv.h"

#include "catalogue/BitrateEstimate.h"
#include "catalogue/TrackList.h"
#include "core/Options.h"
#include "core/WorkerThread.h"
#include "downloads/ActiveJobs.h"
#include "downloads/DownloadQueue.h"
#include "downloads/Scheduler.h"
#include "downloads/TrackDownload.h"
#include "support/TestSeams.h"

#include <QPointer>
#include <QThread>

namespace sonaris::test {
namespace {

class BitrateProbeTest : public TDownloadTest {
protected:
    TVKAudio* Track(const std::vector<std::pair<QString, int>>& files) {
        TVKAudio* track = nullptr;
        TTrackEvents events;
        events.OnBitrateBefore = DefaultBitrateBefore;
        events.OnBitrateAfter = DefaultBitrateAfter;
        events.OnBitrateGet = [this](TVKAudio* t) {
            DefaultBitrateGet(t);
            if (auto task = TrackTask(t))
                FStatuses << task->StatusText();
        };
        for (const auto& [path, duration] : files)
            track = FTracks.AddEntry(QStringLiteral("Кино"), QStringLiteral("Группа крови"), duration,
                                     FileUrl(path), events, FNextId);
        return track;
    }
    TTrackList FTracks;
    int FNextId = 1;
    // Status texts in the order the probe steps reported them.
    QStringList FStatuses;
};

TEST_F(BitrateProbeTest, ProbeFileReadsTheLengthWithHead) {
    TVKAudioFile file(QStringLiteral("a"), 236, FileUrl("/gen/9437184"), QStringLiteral("t"));
    ProbeFile(file);
    EXPECT_EQ(file.Bitrate(), 320);
    EXPECT_EQ(file.Size(), 9437184);
    ASSERT_EQ(FServer.Requests().size(), 1u);
    EXPECT_EQ(FServer.Requests()[0].Method, QStringLiteral("HEAD"));

    FServer.ClearRequests();
    TVKAudioFile missing(QStringLiteral("a"), 236, FileUrl("/nothing"), QStringLiteral("t"));
    ProbeFile(missing);
    EXPECT_EQ(missing.Bitrate(), 0);
    EXPECT_EQ(missing.Size(), 0);
    EXPECT_EQ(FServer.Requests().size(), 5u) << "five attempts";
}

// Only the first two files are probed, giving 160 and 320, so the third keeps size 0. AutoBitrate
// picks the 320 file, and with downloads running, one scheduler thread then downloads it. Each
// probed file adds one status, numbered out of two.
TEST_F(BitrateProbeTest, QueuedTrackIsProbedChosenAndDownloaded) {
    AppOptions().BitrateFileCount = 2;
    AppOptions().AutoBitrate = true;
    TVKAudio* track = Track({{"/gen/4718592", 236}, {"/gen/9437184", 236}, {"/gen/7077888", 236}});
    auto task = QueueTrackDownload(track, false);
    ASSERT_TRUE(task);
    EXPECT_EQ(task->State(), dsBitrateWait);
    AppOptions().DownloadsRunning = true;
    AppOptions().LimitThreads = 1;
    TSchedulerTimer scheduler;
    scheduler.Start();
    ASSERT_TRUE(WaitFor([&] { return task->State() == dsDone; }, 20000));
    scheduler.Stop();
    EXPECT_EQ(FStatuses, QStringList({"Выбор битрейта [1/2]", "Выбор битрейта [2/2]"}));
    EXPECT_EQ(track->BitrateState(), bsDone);
    EXPECT_TRUE(track->BitrateKnown());
    EXPECT_EQ(task->SourceURL(), FileUrl("/gen/9437184"));
    EXPECT_TRUE(task->LocalPath().endsWith(QStringLiteral("Кино - Группа крови [320].mp3")));
    EXPECT_EQ(track->File(2).Size(), 0) << "only BitrateFileCount files are probed";
    WaitIdle();
    EXPECT_EQ(ActiveJobCount.load(), 0);
}

// With only one file probed there is a single variant and no window. The track's bitrate is then
// done, so a second queueing is chosen at once.
TEST_F(BitrateProbeTest, OneFileProbedShowsOneOfOne) {
    AppOptions().BitrateFileCount = 1;
    TVKAudio* track = Track({{"/gen/9437184", 236}, {"/gen/4718592", 236}});
    auto task = QueueTrackDownload(track, true);
    ASSERT_TRUE(WaitFor([&] { return task->State() == dsQueued; }, 10000));
    EXPECT_EQ(FStatuses, QStringList({"Выбор битрейта [1/1]"}));
    EXPECT_EQ(QueueTrackDownload(track, true)->State(), dsQueued) << "probed before: chosen at once";
}

// StartTaskAction on a task waiting for its bitrate must not start another probe: the server sees
// exactly one request.
TEST_F(BitrateProbeTest, StartActionWhileProbingStartsNoSecondProbe) {
    TVKAudio* track = Track({{"/gen/9437184", 236}});
    auto task = QueueTrackDownload(track, true);
    StartTaskAction(task); // the task waits for its bitrate: the running probe serves it
    ASSERT_TRUE(WaitFor([&] { return task->State() == dsQueued && ActiveJobCount.load() == 0; }, 10000));
    WaitIdle();
    EXPECT_EQ(FServer.Requests().size(), 1u);
    EXPECT_EQ(ActiveJobCount.load(), 0);
}

// Both probed files, 160 and 320, must be offered in the window, and answer 0 gives the 160 name.
TEST_F(BitrateProbeTest, TheQuestionIsAskedAfterTheProbeHasEnded) {
    AppOptions().BitrateFileCount = 2;
    AppOptions().AutoBitrate = false;
    TVKAudio* track = Track({{"/gen/4718592", 236}, {"/gen/9437184", 236}});
    bool probeEnded = false;
    // Guarded pointer to the probe thread; if the thread object is already gone it reads as null,
    // which the answer also counts as ended.
    QPointer<QThread> probe;
    ScriptedDialogs().AnswerFile([&](const TBitrateQuestion& question) {
        // The worker waits for nothing here, so it can end while the window is open.
        probeEnded = probe.isNull() || probe->wait(5000);
        EXPECT_EQ(question.VariantFiles, std::vector<int>({0, 1}));
        return 0;
    });
    auto task = QueueTrackDownload(track, true);
    probe = static_cast<QThread*>(track->ProbeWorker());
    ASSERT_TRUE(WaitFor([&] { return task->State() == dsQueued; }, 10000));
    EXPECT_TRUE(probeEnded);
    EXPECT_TRUE(task->LocalPath().endsWith(QStringLiteral("[160].mp3")));
    WaitIdle();
    EXPECT_EQ(ActiveJobCount.load(), 0);
}

} // namespace
} // namespace sonaris::test
