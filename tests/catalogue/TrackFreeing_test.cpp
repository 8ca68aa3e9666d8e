// What freeing a track does to the download task waiting for it and to a
// bitrate probe still running for it.

#include "catalogue/TrackList.h"
#include "core/UiBridge.h"
#include "core/WorkerThread.h"
#include "downloads/DLInfo.h"
#include "support/TestSeams.h"

#include <gtest/gtest.h>

namespace sonaris {
namespace {

TVKAudio* OneTrack(TTrackList& tracks) {
    int nextId = 0;
    return tracks.AddEntry("Кино", "Кукушка", 398, "http://cs1.vk.test/u1/audio/k.mp3", {}, nextId);
}

TEST(TrackFreeing, ClearsTheWaitingTasksLinkBack) {
    const std::shared_ptr<TDLInfo> task = TDLInfo::Create("http://cs1.vk.test/u1/audio/k.mp3", "/tmp/k.mp3");
    TTrackList tracks;
    TVKAudio* track = OneTrack(tracks);
    track->SetDownloadTask(task);
    task->SetAudioRecord(track);
    tracks.Delete(0);
    EXPECT_EQ(task->AudioRecord(), nullptr);
}

TEST(TrackFreeing, ATaskGoneFirstLeavesNoLink) {
    TTrackList tracks;
    TVKAudio* track = OneTrack(tracks);
    {
        const std::shared_ptr<TDLInfo> task =
            TDLInfo::Create("http://cs1.vk.test/u1/audio/k.mp3", "/tmp/k.mp3");
        track->SetDownloadTask(task);
        task->SetAudioRecord(track);
    }
    EXPECT_EQ(track->DownloadTask(), nullptr);
    tracks.Delete(0);
}

// Reports to the user-interface thread and waits there, as the probe does.
class TChattyProbe final : public TWorkerThread {
public:
    std::atomic<int> Reports{0};

protected:
    void Execute() override {
        while (!Terminated())
            UiBridge().RunOnUi([this] { ++Reports; });
    }
};

TEST(TrackFreeing, StopsARunningProbeWithoutDeadlock) {
    TTrackList tracks;
    TVKAudio* track = OneTrack(tracks);
    auto* probe = new TChattyProbe;
    QPointer<TChattyProbe> alive = probe;
    track->SetProbeWorker(probe);
    probe->start();
    ASSERT_TRUE(test::WaitFor([&] { return probe->Reports.load() > 3; }));
    tracks.Delete(0); // waits for the probe while serving its reports
    EXPECT_TRUE(!alive || alive->isFinished());
    EXPECT_TRUE(test::WaitFor([&] { return alive.isNull(); })) << "the finished probe deletes itself";
}

} // namespace
} // namespace sonaris
