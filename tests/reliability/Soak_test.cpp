// Fault soak: many downloads through the stand-in while it cuts connections,
// stalls past the read time-out, answers 500, ignores Range, limits the
// bandwidth, changes the file between attempts and lies in Content-Range. The
// queue runs as in the program (the 250 ms scheduler resumes paused tasks and
// waits longer before tasks whose attempts brought nothing) and failed rows are
// started again as the retry button does.
// Every finished file must equal its source and no task may leave the queue.
//
// SONARIS_SOAK_DOWNLOADS (default 40) and SONARIS_SOAK_SEED choose the run;
// scripts/soak runs 200.
#include "downloads/DownloadTestEnv.h"

#include "core/Options.h"
#include "downloads/DLItemProcess.h"
#include "downloads/DownloadQueue.h"
#include "downloads/Scheduler.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTimer>
#include <iostream>
#include <map>

namespace sonaris::test {
namespace {

using standin::FileBytes;
using standin::TFault;

int EnvInt(const char* name, int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

constexpr int kTimeoutMs = 1000; // read and connect time-out of the workers
constexpr int kStallMs = 1600;   // longer than the read time-out

struct TPlanned {
    std::shared_ptr<TDLInfo> Task;
    qint64 Size = 0;
    QStringList Faults;
    int Retries = 0;
};

class SoakTest : public TDownloadTest {
protected:
    // Random faults for the requests of one path; returns their names.
    QStringList PlanFaults(QRandomGenerator& random, const QString& path, qint64 size) {
        QStringList names;
        auto chance = [&](int percent) { return random.bounded(100) < percent; };
        auto add = [&](const QString& name, TFault fault) {
            fault.Host = standin::kFilesHost;
            fault.PathPrefix = path;
            FServer.AddFault(fault);
            names << name;
        };
        bool interrupts = false;
        // The first answer comes from another version of the file and is cut
        // short; every later one is the file as it is now. Added first, so its
        // cut is the one that holds for that answer.
        if (size >= 2 && chance(15)) {
            TFault changed;
            changed.ChangeBody = 1 + random.bounded(255);
            changed.CutAfterBytes = random.bounded(size);
            changed.Times = 1;
            add(QStringLiteral("changed"), changed);
            interrupts = true;
        }
        if (chance(15)) {
            static const char* const lies[] = {"zero", "beyond", "garbage", "total"};
            TFault lie;
            lie.LieRange = lies[random.bounded(4)];
            add(QStringLiteral("range lie"), lie);
        }
        if (chance(40)) {
            TFault cut;
            cut.CutAfterBytes = random.bounded(size + 1);
            cut.Times = 1 + random.bounded(3);
            add(QStringLiteral("cut"), cut);
            interrupts = true;
        }
        if (chance(15)) {
            TFault stall;
            if (chance(50))
                stall.DelayMs = kStallMs;
            else
                stall.ChunkDelayMs = kStallMs;
            stall.Times = 1;
            add(QStringLiteral("stall"), stall);
            interrupts = true;
        }
        if (chance(15)) {
            TFault status;
            status.Status = 500;
            status.Times = 1 + random.bounded(2);
            add(QStringLiteral("500"), status);
        }
        if (chance(25)) {
            TFault ignore;
            ignore.IgnoreRange = true;
            add(QStringLiteral("range ignored"), ignore);
        }
        if (chance(25)) {
            TFault slow;
            slow.BytesPerSecond = 100000 + random.bounded(900000);
            add(QStringLiteral("bandwidth"), slow);
        }
        // Without a length the end of a cut body cannot be told from the end
        // of the file, so an answer without one is never also cut.
        if (!interrupts && chance(15)) {
            TFault noLength;
            noLength.NoContentLength = true;
            add(QStringLiteral("no length"), noLength);
        }
        return names;
    }

    static qint64 PlanSize(QRandomGenerator& random, int index) {
        if (index == 0)
            return 0;
        if (index == 1)
            return 1;
        return 1 + random.bounded(300000);
    }
};

TEST_F(SoakTest, FinishedFilesEqualTheirSourcesAndNoTaskIsLost) {
    const int count = EnvInt("SONARIS_SOAK_DOWNLOADS", 40);
    const auto seed = static_cast<quint32>(EnvInt("SONARIS_SOAK_SEED", 20261213));
    QRandomGenerator random(seed);
    TDLItemProcess::SetTimeouts(kTimeoutMs, kTimeoutMs);
    AppOptions().LimitThreads = 5;
    const QString listPath = AppOptions().DataPath + QStringLiteral("DLList.ls3");
    DownloadQueue().SetAutoSavePath(listPath, 300);

    std::vector<TPlanned> planned;
    std::map<QString, int> tally;
    for (int i = 0; i < count; ++i) {
        TPlanned p;
        p.Size = PlanSize(random, i);
        const QString path = QStringLiteral("/gen/%1/soak%2.bin").arg(p.Size).arg(i);
        p.Faults = PlanFaults(random, path, p.Size);
        for (const QString& name : p.Faults)
            ++tally[name];
        p.Task = Queue(FileUrl(path), QStringLiteral("soak/%1.bin").arg(i));
        planned.push_back(std::move(p));
    }

    QElapsedTimer clock;
    clock.start();
    StartAll();
    TSchedulerTimer scheduler;
    scheduler.Start();
    // The retry button of a failed row.
    bool runaway = false;
    QTimer retry;
    retry.setInterval(400);
    QObject::connect(&retry, &QTimer::timeout, [&] {
        for (TPlanned& p : planned) {
            if (p.Task->State() != dsError)
                continue;
            if (++p.Retries > 40)
                runaway = true;
            StartTaskAction(p.Task, TStartVia::DoubleClick);
        }
    });
    retry.start();
    const bool finished = WaitFor(
        [&] {
            return runaway || std::all_of(planned.begin(), planned.end(),
                                          [](const TPlanned& p) { return p.Task->State() == dsDone; });
        },
        60000 + count * 4000);
    retry.stop();
    scheduler.Stop();
    const qint64 elapsedMs = clock.elapsed();
    StopAll();
    ASSERT_TRUE(WaitIdle());

    int retries = 0;
    for (const TPlanned& p : planned)
        retries += p.Retries;
    std::cout << "soak: " << count << " downloads, seed " << seed << ", "
              << FServer.RequestsTo(standin::kFilesHost).size() << " requests, " << retries
              << " retries by the retry button, " << elapsedMs << " ms; faults:";
    for (const auto& [name, n] : tally)
        std::cout << " " << name.toStdString() << "=" << n;
    std::cout << std::endl;

    EXPECT_TRUE(finished) << "not every task finished";
    EXPECT_FALSE(runaway) << "a task kept failing";
    // No task left the queue, none was added, the order held.
    ASSERT_EQ(DownloadQueue().Count(), count);
    int done = 0;
    for (int i = 0; i < count; ++i) {
        const TPlanned& p = planned[size_t(i)];
        SCOPED_TRACE(QStringLiteral("task %1 (%2 bytes, faults: %3, status \"%4\")")
                         .arg(i)
                         .arg(p.Size)
                         .arg(p.Faults.join(", "), p.Task->StatusText())
                         .toStdString());
        EXPECT_EQ(DownloadQueue().At(i), p.Task);
        if (p.Task->State() != dsDone)
            continue;
        ++done;
        EXPECT_EQ(p.Task->LocalPath(), Dir() + QStringLiteral("soak/%1.bin").arg(i));
        EXPECT_TRUE(ReadFile(p.Task->LocalPath()) == FileBytes(0, p.Size))
            << "the file differs from its source";
    }
    EXPECT_EQ(done, count);
    // No stray copies beside the files.
    EXPECT_EQ(QDir(Dir() + QStringLiteral("soak")).entryList(QDir::Files).size(), count);

    // The list file the program keeps saved holds every task, finished.
    DownloadQueue().FlushAutoSave();
    const QStringList lines =
        QString::fromUtf8(ReadFile(listPath)).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), count * 4 + 1);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(lines[i * 4], planned[size_t(i)].Task->LocalPath());
        EXPECT_EQ(lines[i * 4 + 3], QStringLiteral("1"));
    }
}

} // namespace
} // namespace sonaris::test
