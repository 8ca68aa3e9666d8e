// The queue model the download list shows: rows, moves, focus, coalesced repaints.
#include "DownloadTestEnv.h"

#include "downloads/DownloadQueue.h"
#include "support/TestSeams.h"

#include <QSignalSpy>
#include <thread>

namespace sonaris::test {
namespace {

using QueueTest = TDownloadTest;

// Returns the SourceURL of each row in list order; the tests queue tasks under one-letter URLs, so
// the result reads as a row order.
QStringList Names() {
    QStringList names;
    for (int row = 0; row < DownloadQueue().Count(); ++row)
        names << DownloadQueue().At(row)->SourceURL();
    return names;
}

// Each change is announced as a Before signal with its row range, then an After signal. Tasks are
// appended at the end, so the inserts report 0-0 up to 3-3.
TEST_F(QueueTest, InsertMoveRemoveAreSignalledInPairs) {
    TDownloadQueue& queue = DownloadQueue();
    QStringList events;
    QObject context; // ends the connections with the test
    QObject::connect(&queue, &TDownloadQueue::BeforeInsert, &context,
                     [&](int a, int b) { events << QStringLiteral("+%1-%2").arg(a).arg(b); });
    QObject::connect(&queue, &TDownloadQueue::BeforeRemove, &context,
                     [&](int a, int b) { events << QStringLiteral("x%1-%2").arg(a).arg(b); });
    QObject::connect(&queue, &TDownloadQueue::BeforeMove, &context,
                     [&](int a, int b) { events << QStringLiteral("m%1>%2").arg(a).arg(b); });
    QObject::connect(&queue, &TDownloadQueue::AfterInsert, &context, [&] { events << QStringLiteral("+"); });
    QObject::connect(&queue, &TDownloadQueue::AfterRemove, &context, [&] { events << QStringLiteral("x"); });
    QObject::connect(&queue, &TDownloadQueue::AfterMove, &context, [&] { events << QStringLiteral("m"); });

    for (const char* name : {"a", "b", "c", "d"})
        Queue(QString::fromLatin1(name), QString::fromLatin1(name));
    queue.Move(3, 0);
    EXPECT_EQ(Names(), QStringList({"d", "a", "b", "c"}));
    // On [d, a, b, c], moving row 0 to 2 puts d after b, which gives [a, b, d, c].
    queue.Move(0, 2);
    EXPECT_EQ(Names(), QStringList({"a", "b", "d", "c"}));
    queue.SetFocused(queue.At(1));
    // Rows 3 and 1 are removed highest first (x3-3 before x1-1), so the lower index still names
    // the right row. Row 1 here is b, the focused task.
    queue.Remove(std::vector<int>{1, 3});
    EXPECT_EQ(Names(), QStringList({"a", "d"}));
    EXPECT_EQ(queue.Focused(), nullptr) << "the focused task was removed";
    EXPECT_EQ(queue.IndexOf(queue.At(1).get()), 1);
    EXPECT_EQ(events, QStringList({"+0-0", "+", "+1-1", "+", "+2-2", "+", "+3-3", "+", "m3>0", "m", "m0>2",
                                   "m", "x3-3", "x", "x1-1", "x"}));
}

// Icons follow the extension exactly and case-sensitively: mp3 gives 0 and flv gives 1. Upper
// case, no extension, or a further extension after .mp3 gives -1.
TEST_F(QueueTest, IconByExactExtension) {
    const std::pair<const char*, int> cases[] = {
        {"song.mp3", 0},  {"clip.flv", 1}, {"SONG.MP3", -1},
        {"clip.FLV", -1}, {"noext", -1},   {"a.mp3.txt", -1},
    };
    for (const auto& [name, icon] : cases) {
        auto task = TDLInfo::Create(QStringLiteral("http://a/x"), Dir() + QString::fromLatin1(name));
        EXPECT_EQ(task->PluginIndex(), -1);
        EXPECT_EQ(task->IconIndex(), icon) << name;
    }
}

// 80000 Repaint calls from four threads on one task must reach the list as a single RowChanged for
// row 0.
TEST_F(QueueTest, RepaintsFromWorkersAreCoalesced) {
    auto task = Queue(QStringLiteral("u"), QStringLiteral("n"));
    QSignalSpy changed(&DownloadQueue(), &TDownloadQueue::RowChanged);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
                task->Repaint();
        });
    for (auto& thread : threads)
        thread.join();
    ASSERT_TRUE(WaitFor([&] { return changed.count() > 0; }, 2000));
    // A predicate that is never true makes this a 300 ms wait, which gives a late second signal
    // time to arrive.
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 0);

    // A task removed before the flush is not reported.
    task->Repaint();
    // The task is removed while its repaint is still pending, and the pending repaint must then
    // emit nothing.
    task->RemoveFromList();
    WaitFor([] { return false; }, 300);
    EXPECT_EQ(changed.count(), 1);
}

// A status set on another thread reaches TaskStateChanged later, so the test waits for it.
// SetState on the test's own thread is counted at once, with no wait.
TEST_F(QueueTest, StateChangesReachTheStartAction) {
    auto task = Queue(QStringLiteral("u"), QStringLiteral("n"));
    QSignalSpy states(&DownloadQueue(), &TDownloadQueue::TaskStateChanged);
    std::thread([&] { task->SetStatus(dsError, QStringLiteral("x")); }).join();
    ASSERT_TRUE(WaitFor([&] { return states.count() == 1; }));
    task->SetState(dsStopped);
    EXPECT_EQ(states.count(), 2) << "on the user-interface thread at once";
}

} // namespace
} // namespace sonaris::test
