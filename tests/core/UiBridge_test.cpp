/*
 * Tests UiBridge with TWorkerThread: RunOnUi from a worker runs its work on the main thread,
 * PostToUi runs it later, and an exception from either becomes an error dialog while the worker
 * goes on. Workers are created with new and delete themselves after Execute returns, which
 * QPointer guards show. WaitForWorkerThreads returns true only once the running workers were asked
 * to stop.
 */
#include "core/Errors.h"
#include "core/UiBridge.h"
#include "core/WorkerThread.h"
#include "support/TestSeams.h"

#include <QPointer>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using namespace sonaris;

namespace {

class TProbeWorker final : public TWorkerThread {
public:
    // Both point at the test's locals, which live until the guard shows the worker deleted.
    std::atomic<bool>* Ran;
    QThread** SeenOn;
    void Execute() override {
        // RunOnUi must execute on the main thread and wait for it.
        UiBridge().RunOnUi([this] { *SeenOn = QThread::currentThread(); });
        // Keeps the worker running until Terminate, so Ran is set only after the test asks it to
        // stop.
        while (!Terminated())
            QThread::msleep(1);
        Ran->store(true);
    }
};

} // namespace

TEST(UiBridge, RunOnUiExecutesOnMainThreadAndWorkerDeletesItself) {
    std::atomic<bool> ran{false};
    QThread* seenOn = nullptr;
    auto* worker = new TProbeWorker;
    worker->Ran = &ran;
    worker->SeenOn = &seenOn;
    // The guard turns null when the worker deletes itself, so the test never reads a freed
    // pointer.
    QPointer<TProbeWorker> guard(worker);
    worker->start();
    ASSERT_TRUE(test::WaitFor([&] { return seenOn != nullptr; }));
    EXPECT_EQ(seenOn, QThread::currentThread());
    worker->Terminate();
    ASSERT_TRUE(test::WaitFor([&] { return guard.isNull(); }));
    EXPECT_TRUE(ran.load());
}

TEST(UiBridge, PostToUiRunsLaterFromAnyThread) {
    int calls = 0;
    UiBridge().PostToUi([&] { ++calls; });
    // The posted work has not run yet inside the PostToUi call.
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(test::WaitFor([&] { return calls == 1; }));
    EXPECT_TRUE(UiBridge().IsUiThread());
}

namespace {

// Hands failing work to the user-interface thread and carries on.
class TFailingWorker final : public TWorkerThread {
public:
    void Execute() override {
        UiBridge().RunOnUi([] { throw ESonarisError("Файл занят"); });
        // Reached only because the throw inside RunOnUi does not come back to Execute as an
        // exception.
        UiBridge().PostToUi([] { throw std::runtime_error("bad state"); });
    }
};

} // namespace

TEST(UiBridge, WorkThatThrowsIsShownAsAnErrorAndTheWorkerGoesOn) {
    // Cleared before and after so other tests' dialogs do not change the count of two.
    test::ScriptedDialogs().Clear();
    auto* worker = new TFailingWorker;
    QPointer<TFailingWorker> guard(worker);
    worker->start();
    ASSERT_TRUE(test::WaitFor([&] { return test::ScriptedDialogs().Asked().size() == 2; }));
    const auto& asked = test::ScriptedDialogs().Asked();
    EXPECT_EQ(asked[0].Kind, QStringLiteral("MessageBox"));
    EXPECT_EQ(asked[0].Text, QStringLiteral("Файл занят"));
    EXPECT_EQ(asked[0].Caption, QStringLiteral("Ошибка"));
    EXPECT_EQ(asked[0].Icon, TMsgIcon::Error);
    EXPECT_EQ(asked[1].Text, QStringLiteral("bad state"));
    ASSERT_TRUE(test::WaitFor([&] { return guard.isNull(); }));
    test::ScriptedDialogs().Clear();
}

namespace {

class TWaitingWorker final : public TWorkerThread {
public:
    void Execute() override {
        while (!Terminated())
            QThread::msleep(1);
    }
};

} // namespace

TEST(WorkerThread, TheCloseWaitsForWorkersAskedToStop) {
    auto* worker = new TWaitingWorker;
    QPointer<TWaitingWorker> guard(worker);
    worker->start();
    ASSERT_TRUE(test::WaitFor([] { return TWorkerThread::Running() == 1; }));
    EXPECT_FALSE(WaitForWorkerThreads(5)) << "a worker not asked to stop goes on";
    worker->Terminate();
    // Once asked to stop, the worker ends and the wait succeeds.
    EXPECT_TRUE(WaitForWorkerThreads());
    EXPECT_EQ(TWorkerThread::Running(), 0);
    EXPECT_TRUE(test::WaitFor([&] { return guard.isNull(); }));
}
