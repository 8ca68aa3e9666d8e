// What freeing a track does to those that follow it and to a bitrate probe
// still running for it.

#include "catalogue/BitrateProbe.h"
#include "catalogue/TrackList.h"
#include "support/TestSeams.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace sonaris {
namespace {

TEST(TrackFreeing, RaisesOnDeleteAndEmptiesTheSlot) {
    TTrackList tracks;
    int nextId = 0;
    TVKAudio* track =
        tracks.AddEntry("Кино", "Кукушка", 398, "http://cs1.vk.test/u1/audio/k.mp3", {}, nextId);
    const TVKAudio* deleted = nullptr;
    track->OnDelete = [&](TVKAudio* t) { deleted = t; };
    const std::shared_ptr<TTrackSlot> slot = track->Slot();
    tracks.Delete(0);
    EXPECT_EQ(deleted, track);
    EXPECT_EQ(slot->Track, nullptr);
}

TEST(TrackFreeing, ARunningProbeIsCutOffWithoutWaiting) {
    TTrackList tracks;
    int nextId = 0;
    int reports = 0;
    TTrackEvents events;
    events.OnBitrateBefore = [&](TVKAudio*) { ++reports; };
    events.OnBitrateGet = [&](TVKAudio*) { ++reports; };
    events.OnBitrateAfter = [&](TVKAudio*) { ++reports; };
    // Nothing listens there: every attempt fails at once.
    TVKAudio* track = nullptr;
    for (int i = 0; i < 3; ++i)
        track = tracks.AddEntry("Кино", "Кукушка", 398, QStringLiteral("http://127.0.0.1:1/%1.mp3").arg(i),
                                events, nextId);
    StartBitrateProbe(track);
    QPointer<QObject> probe = track->ProbeWorker();
    ASSERT_TRUE(probe);
    tracks.Delete(0); // returns at once; the probe runs on, cut off
    EXPECT_TRUE(test::WaitFor([&] { return probe.isNull(); }, 60000)) << "the probe ends and deletes itself";
    EXPECT_EQ(reports, 0) << "nothing reaches a freed track";
}

} // namespace
} // namespace sonaris
