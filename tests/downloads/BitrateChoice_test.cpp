// The choice of a track's file, the task it finishes and the bitrate window's data.
#include "DownloadTestEnv.h"

#include "catalogue/BitrateChoice.h"
#include "catalogue/BitrateEstimate.h"
#include "catalogue/TrackList.h"
#include "core/Options.h"
#include "downloads/ActiveJobs.h"
#include "downloads/DownloadQueue.h"
#include "downloads/Scheduler.h"
#include "downloads/TrackDownload.h"
#include "support/TestSeams.h"

namespace sonaris::test {
namespace {

// One file of a test track: its bitrate, its duration in seconds and its size in bytes. A bitrate
// of 0 is used for a file that has not been probed.
struct TFileSpec {
    int Bitrate;
    int Duration;
    qint64 Size;
};

class BitrateChoiceTest : public TDownloadTest {
protected:
    // Adds one entry for each spec, all with the same artist and title, and a URL ending in the
    // spec's index. The i-th entry is then expected as File(i) of the returned track. The list
    // must not be empty, because the last returned pointer is used afterwards. Setting the bitrate
    // state to done lets queueing go straight to the choice with no probe.
    TVKAudio* Track(const std::vector<TFileSpec>& files, const QString& artist = QStringLiteral("Кино"),
                    const QString& title = QStringLiteral("Группа крови")) {
        TVKAudio* track = nullptr;
        for (size_t i = 0; i < files.size(); ++i) {
            track = FTracks.AddEntry(artist, title, files[i].Duration,
                                     QStringLiteral("http://cs1.vk.com/u/%1.mp3").arg(i), {}, FNextId);
            track->File(int(i)).SetBitrate(files[i].Bitrate);
            track->File(int(i)).SetSize(files[i].Size);
        }
        track->SetBitrateState(bsDone);
        return track;
    }
    // Index of the file the choice picks for the wanted bitrate.
    int Chosen(TVKAudio* track, int need) { return ComputeBitrateChoice(*track, need).ChosenFile; }

    TTrackList FTracks;
    int FNextId = 1;
};

// 9437184 bytes over 236 seconds is about 319.9 thousand bits a second, expected as 320; half the
// size gives 160. A zero duration yields 0. 3 GiB is past the range of a 32-bit int, so the size
// has to stay 64-bit through the estimate.
TEST_F(BitrateChoiceTest, EstimateFromSizeAndDuration) {
    EXPECT_EQ(EstimateBitrate(9437184, 236), 320);
    EXPECT_EQ(EstimateBitrate(4718592, 236), 160);
    EXPECT_EQ(EstimateBitrate(1000, 0), 0);
    EXPECT_EQ(EstimateBitrate(3LL << 30, 3600), 7168) << "sizes past 2 GiB";
}

// Files 0, 1 and 2 carry 256, 320 and 192. For 288, both 256 and 320 are 32 away, and file 1 with
// the higher rate wins. For 224, 192 and 256 are 32 away, and file 0 wins. For 200, 192 is only 8
// away, so file 2 is chosen.
TEST_F(BitrateChoiceTest, NearestBitrateHigherOnATie) {
    TVKAudio* track = Track({{256, 240, 7000000}, {320, 240, 9000000}, {192, 240, 5000000}});
    EXPECT_EQ(Chosen(track, 320), 1);
    EXPECT_EQ(Chosen(track, 288), 1) << "equally near to 256 and 320";
    EXPECT_EQ(Chosen(track, 200), 2);
    EXPECT_EQ(Chosen(track, 224), 0) << "equally near to 192 and 256";
}

// All three files are 320. Duration 241 occurs twice against 238 once, and of the two 241 files
// the first, file 1, is expected.
TEST_F(BitrateChoiceTest, MostFrequentDurationAmongTheBest) {
    TVKAudio* track = Track({{320, 238, 9000000}, {320, 241, 9100000}, {320, 241, 9200000}});
    EXPECT_EQ(Chosen(track, 320), 1);
}

// File 0 has no bitrate and file 3 repeats file 1, so only files 1 and 2 are listed. 241 seconds
// shows as 4:01, and 9637184 bytes as 9,19 мб, that is, divided by 1048576 with a comma decimal.
// VariantFiles maps each row back to its file index.
TEST_F(BitrateChoiceTest, WindowItemsAndPreselection) {
    TVKAudio* track = Track({{0, 240, 0}, {320, 241, 9637184}, {256, 241, 7700000}, {320, 241, 9637184}});
    const TBitrateChoice choice = ComputeBitrateChoice(*track, 320);
    EXPECT_EQ(choice.Variants, QStringList({"320 [4:01] 9,19 мб", "256 [4:01] 7,34 мб"}));
    EXPECT_EQ(choice.VariantFiles, std::vector<int>({1, 2}));
    EXPECT_EQ(choice.DistinctVariants, 2);
    EXPECT_EQ(choice.PreselectedFile, 1);

    // With no file probed, the window gets a single empty row pointing at file 0, zero distinct
    // variants, and file 0 as the choice.
    TVKAudio* unprobed =
        Track({{0, 200, 0}, {0, 200, 0}}, QStringLiteral("Сплин"), QStringLiteral("Моё сердце"));
    const TBitrateChoice none = ComputeBitrateChoice(*unprobed, 320);
    EXPECT_EQ(none.Variants, QStringList({""}));
    EXPECT_EQ(none.VariantFiles, std::vector<int>({0}));
    EXPECT_EQ(none.DistinctVariants, 0);
    EXPECT_EQ(none.ChosenFile, 0);
}

// Two identical files make one distinct variant, so the task is queued without asking. Its name is
// the artist's folder, then artist - title with the bitrate in brackets; its source is file 0, and
// the link between task and track is already gone.
TEST_F(BitrateChoiceTest, OneVariantFinishesWithoutAWindow) {
    TVKAudio* track = Track({{320, 241, 9637184}, {320, 241, 9637184}});
    auto task = QueueTrackDownload(track, true);
    ASSERT_TRUE(task);
    EXPECT_TRUE(ScriptedDialogs().Asked().empty());
    EXPECT_EQ(task->State(), dsQueued);
    EXPECT_EQ(task->LocalPath(),
              AppOptions().AudioPath + QStringLiteral("Кино/Кино - Группа крови [320].mp3"));
    EXPECT_EQ(task->SourceURL(), QStringLiteral("http://cs1.vk.com/u/0.mp3"));
    EXPECT_EQ(TaskTrack(task.get()), nullptr);
    EXPECT_EQ(TrackTask(track), nullptr);
}

// Two distinct variants open a window with file 1 preselected. Answering 0 queues the 256 file
// with file 0's URL.
TEST_F(BitrateChoiceTest, WindowAcceptCancelAndAutomatic) {
    TVKAudio* track = Track({{256, 241, 7700000}, {320, 241, 9637184}});
    ScriptedDialogs().AnswerFile([](const TBitrateQuestion& question) {
        EXPECT_EQ(question.Caption, QStringLiteral("Кино - Группа крови"));
        EXPECT_EQ(question.PreselectedFile, 1);
        return 0;
    });
    auto accepted = QueueTrackDownload(track, true);
    ASSERT_EQ(ScriptedDialogs().Asked().size(), 1u);
    EXPECT_EQ(ScriptedDialogs().Asked()[0].Kind, QStringLiteral("ChooseFile"));
    EXPECT_EQ(accepted->State(), dsQueued);
    EXPECT_TRUE(accepted->LocalPath().endsWith(QStringLiteral("[256].mp3")));
    EXPECT_EQ(accepted->SourceURL(), QStringLiteral("http://cs1.vk.com/u/0.mp3"));

    // Cancel removes the task; the track can be queued again, straight to the choice.
    auto cancelled = QueueTrackDownload(track, true); // unscripted: cancelled
    // An unscripted question counts as cancel: the task leaves the list, and the queue still holds
    // only the first task. The track's bitrate stays done, so it can be chosen again without a
    // probe.
    EXPECT_FALSE(cancelled->Listed());
    EXPECT_EQ(DownloadQueue().Count(), 1);
    EXPECT_EQ(track->BitrateState(), bsDone);

    // With AutoBitrate on, this third queueing asks nothing, so the count stays at two, and the
    // 320 file is picked.
    AppOptions().AutoBitrate = true;
    auto automatic = QueueTrackDownload(track, true);
    EXPECT_EQ(ScriptedDialogs().Asked().size(), 2u);
    EXPECT_EQ(automatic->State(), dsQueued);
    EXPECT_TRUE(automatic->LocalPath().endsWith(QStringLiteral("[320].mp3")));
}

// Each question carries its place in the run and the number of questions known so far. The first
// sees 1 of 1; the two tracks queued during its answer raise the count to 3. Scripted answers are
// used in the order they were given.
TEST_F(BitrateChoiceTest, QuestionsComeOneAtATimeAndTellWhichOfHowMany) {
    TVKAudio* first = Track({{256, 241, 7700000}, {320, 241, 9637184}}, "Кино", "Группа крови");
    TVKAudio* second = Track({{192, 200, 4800000}, {320, 200, 8000000}}, "Кино", "Кукушка");
    TVKAudio* third = Track({{128, 230, 3680000}, {320, 230, 9200000}}, "Сплин", "Романс");
    std::vector<std::pair<int, int>> numbers;
    // While the first window is open the other two tracks' choices come (as
    // their probes end): they wait, and the first window is still the only one.
    ScriptedDialogs().AnswerFile([&](const TBitrateQuestion& q) {
        numbers.emplace_back(q.Number, q.Count);
        QueueTrackDownload(second, true);
        QueueTrackDownload(third, true);
        EXPECT_EQ(ScriptedDialogs().Asked().size(), 1u);
        return 1;
    });
    ScriptedDialogs().AnswerFile([&](const TBitrateQuestion& q) {
        numbers.emplace_back(q.Number, q.Count);
        EXPECT_EQ(q.Caption, QStringLiteral("Кино - Кукушка"));
        return std::optional<int>(); // cancelled: only this task goes
    });
    ScriptedDialogs().AnswerFile([&](const TBitrateQuestion& q) {
        numbers.emplace_back(q.Number, q.Count);
        EXPECT_EQ(q.Caption, QStringLiteral("Сплин - Романс"));
        return 0;
    });
    const auto task = QueueTrackDownload(first, true);

    EXPECT_EQ(numbers, (std::vector<std::pair<int, int>>{{1, 1}, {2, 3}, {3, 3}}));
    EXPECT_EQ(task->State(), dsQueued);
    // The first and third tracks remain queued, the second was cancelled. At(1) is the third
    // track, answered 0, so its 128 file.
    EXPECT_EQ(DownloadQueue().Count(), 2);
    EXPECT_TRUE(DownloadQueue().At(1)->LocalPath().endsWith(QStringLiteral("[128].mp3")));

    // "Выбирать автоматически" ticked in a window: the tracks still waiting are chosen without one.
    ScriptedDialogs().AnswerFile([&](const TBitrateQuestion&) {
        QueueTrackDownload(second, true);
        AppOptions().AutoBitrate = true;
        return 0;
    });
    // Queueing the third track opens its window. Its answer queues the second track and ticks
    // AutoBitrate, so the second is chosen with no window: four questions in all, and the last
    // task gets the 320 file.
    QueueTrackDownload(third, true);
    EXPECT_EQ(ScriptedDialogs().Asked().size(), 4u);
    EXPECT_EQ(DownloadQueue().At(DownloadQueue().Count() - 1)->State(), dsQueued);
    EXPECT_TRUE(
        DownloadQueue().At(DownloadQueue().Count() - 1)->LocalPath().endsWith(QStringLiteral("[320].mp3")));
}

// With no bitrate known and AutoBitrate on, the chosen file's bitrate of 0 goes into the name as
// [0].
TEST_F(BitrateChoiceTest, NothingProbedNamesTheFileZero) {
    TVKAudio* track = Track({{0, 0, 0}});
    AppOptions().AutoBitrate = true;
    auto task = QueueTrackDownload(track, true);
    EXPECT_TRUE(task->LocalPath().endsWith(QStringLiteral("[0].mp3")));
}

// A track whose bitrate is not known gives a task that waits in dsBitrateWait, linked both ways to
// the track, and moves the track to bsQueued. While that task is listed, queueing the track again
// returns null and adds nothing.
TEST_F(BitrateChoiceTest, QueuedOrProbingTrackMakesNoSecondTask) {
    TVKAudio* track = Track({{320, 241, 9637184}});
    track->SetBitrateState(bsNone);
    auto first = QueueTrackDownload(track, false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->State(), dsBitrateWait);
    EXPECT_EQ(TaskTrack(first.get()), track);
    EXPECT_EQ(track->BitrateState(), bsQueued);
    EXPECT_EQ(QueueTrackDownload(track, false), nullptr) << "its first task still waits";
    first->RemoveFromList();
    EXPECT_EQ(TrackTask(track), nullptr);
    auto again = QueueTrackDownload(track, false);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->State(), dsBitrateWait);

    // A track being probed also refuses a new task even though the listed task is its own; the
    // single task counted is the second one queued.
    track->SetBitrateState(bsProbing);
    EXPECT_EQ(QueueTrackDownload(track, false), nullptr);
    EXPECT_EQ(DownloadQueue().Count(), 1);
}

// The artist ".." and a title made of parent-folder steps must still give a path under AudioPath,
// with no "/../" part.
TEST_F(BitrateChoiceTest, RemoteTitleStaysInTheAudioFolder) {
    TVKAudio* track = Track({{320, 241, 9637184}}, QStringLiteral(".."), QStringLiteral("../../etc/passwd"));
    auto task = QueueTrackDownload(track, true);
    ASSERT_TRUE(task);
    const QString path = task->LocalPath();
    EXPECT_TRUE(path.startsWith(AppOptions().AudioPath)) << path.toStdString();
    EXPECT_FALSE(path.contains(QStringLiteral("/../"))) << path.toStdString();
    EXPECT_FALSE(path.mid(AppOptions().AudioPath.size()).startsWith(QStringLiteral("../")));
}

TEST_F(BitrateChoiceTest, BadTemplateIsReportedNotQueued) {
    TVKAudio* track = Track({{320, 241, 9637184}});
    // The template "%5:s.mp3" is rejected: no task is made, one message box is shown, and the
    // queue stays empty.
    EXPECT_EQ(QueueTrackDownload(track, true, QStringLiteral("%5:s.mp3")), nullptr);
    ASSERT_EQ(ScriptedDialogs().Asked().size(), 1u);
    EXPECT_EQ(ScriptedDialogs().Asked()[0].Kind, QStringLiteral("MessageBox"));
    EXPECT_EQ(DownloadQueue().Count(), 0);
}

TEST_F(BitrateChoiceTest, EitherSideGoingEndsTheLink) {
    TVKAudio* kept = Track({{320, 241, 9637184}});
    kept->SetBitrateState(bsNone);
    auto removed = QueueTrackDownload(kept, false);
    ASSERT_EQ(TrackTask(kept), removed);
    // Removing the task from the list clears the track's pointer to it.
    removed->RemoveFromList();
    EXPECT_EQ(TrackTask(kept), nullptr);

    auto waiting = QueueTrackDownload(kept, false);
    ASSERT_EQ(TaskTrack(waiting.get()), kept);
    // A probe counted, then the track freed before its end was heard.
    DefaultBitrateBefore(kept);
    // DefaultBitrateBefore counts one active job. Deleting the track must both clear the waiting
    // task's link and take that job off the count; otherwise WaitIdle would wait for a probe end
    // that never comes.
    EXPECT_EQ(ActiveJobCount.load(), 1);
    FTracks.Delete(FTracks.IndexOf(kept));
    EXPECT_EQ(TaskTrack(waiting.get()), nullptr);
    EXPECT_EQ(ActiveJobCount.load(), 0) << "the probe is uncounted with its track";
    StartTaskAction(waiting); // waits for a bitrate nobody will bring: nothing happens
    EXPECT_EQ(waiting->State(), dsBitrateWait);
}

} // namespace
} // namespace sonaris::test
