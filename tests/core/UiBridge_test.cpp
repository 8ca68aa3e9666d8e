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
    std::atomic<bool>* Ran;
    QThread** SeenOn;
    void Execute() override {
        // RunOnUi must execute on the main thread and wait for it.
        UiBridge().RunOnUi([this] { *SeenOn = QThread::currentThread(); });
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
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(test::WaitFor([&] { return calls == 1; }));
    EXPECT_TRUE(UiBridge().IsUiThread());
}
