// The worker against a disk that cannot take the bytes and against servers
// that lie about ranges, change the file between attempts or never let a
// transfer get further.
#include "DownloadTestEnv.h"

#include "core/Options.h"
#include "downloads/DLItemProcess.h"
#include "downloads/DownloadQueue.h"
#include "downloads/Scheduler.h"
#include "support/SmallDisk.h"
#include "support/TestSeams.h"

#include <QFileInfo>

namespace sonaris::test {
namespace {

using standin::FileBytes;
using standin::TFault;

class WorkerFaults : public TDownloadTest {
protected:
    QList<QByteArray> Header(const QByteArray& name) const {
        QList<QByteArray> values;
        for (const auto& request : FServer.RequestsTo(standin::kFilesHost))
            values << request.Header(name);
        return values;
    }
};

TEST_F(WorkerFaults, FullDiskIsAnErrorAtOnce) {
    TSmallDisk disk(128);
    SONARIS_NEED_SMALL_DISK(disk);
    auto task = TDLInfo::AddDownload(FileUrl("/gen/1000000"), disk.Path() + "big.bin", dsQueued);
    Run(task);
    EXPECT_EQ(task->State(), dsError);
    EXPECT_EQ(task->StatusText(), QStringLiteral("Не удалось записать файл: на диске нет места"));
    // The queue does not try it again by itself.
    AppOptions().DownloadsRunning = true;
    RunScheduler();
    EXPECT_FALSE(task->HasWorker());
    EXPECT_EQ(FServer.RequestsTo(standin::kFilesHost).size(), 1u);

    ASSERT_TRUE(disk.SetReadOnly(true));
    auto blocked = TDLInfo::AddDownload(FileUrl("/gen/10"), disk.Path() + "new.bin", dsQueued);
    Run(blocked);
    EXPECT_EQ(blocked->State(), dsError);
    EXPECT_EQ(blocked->StatusText(),
              QStringLiteral("Не удалось открыть файл %1: диск доступен только для чтения")
                  .arg(disk.Path() + "new.bin"));
    disk.SetReadOnly(false);
}

// A 206 whose Content-Range does not fit is never written: the file starts
// over and the next attempt fetches it whole.
TEST_F(WorkerFaults, LyingContentRangeStartsTheFileOver) {
    for (const char* lie : {"zero", "beyond", "garbage", "total"}) {
        SCOPED_TRACE(lie);
        FServer.ClearRequests();
        const QString name = QStringLiteral("lie-%1.bin").arg(lie);
        WriteFile(Dir() + name, FileBytes(0, 1000));
        TFault fault;
        fault.LieRange = lie;
        fault.Times = 1;
        FServer.AddFault(fault);
        auto task = Queue(FileUrl("/gen/5000"), name);
        task->SetSize(5000); // known from the list file
        Run(task);
        EXPECT_EQ(task->State(), dsQueued);
        EXPECT_EQ(QFileInfo(task->LocalPath()).size(), 0);
        Run(task);
        EXPECT_EQ(task->State(), dsDone);
        EXPECT_EQ(ReadFile(task->LocalPath()), FileBytes(0, 5000));
        EXPECT_EQ(Header("Range"), QList<QByteArray>({"bytes=999-", ""}));
    }
}

// The first attempt got part of a version the server no longer has. With
// If-Range the server sends the new version whole; a server that ignores
// If-Range is caught by the ETag of its 206.
TEST_F(WorkerFaults, ChangedFileIsFetchedAgainWhole) {
    for (const bool serverHonoursIfRange : {true, false}) {
        SCOPED_TRACE(serverHonoursIfRange);
        FServer.ClearRequests();
        const QString name = QStringLiteral("changed-%1.bin").arg(serverHonoursIfRange);
        TFault changed;
        changed.ChangeBody = 0x5a;
        changed.CutAfterBytes = 2000;
        changed.Times = 1;
        FServer.AddFault(changed);
        if (!serverHonoursIfRange) {
            TFault ignore;
            ignore.IgnoreIfRange = true;
            FServer.AddFault(ignore);
        }
        auto task = Queue(FileUrl("/gen/6000"), name);
        for (int attempt = 0; attempt < 3 && task->State() != dsDone; ++attempt)
            Run(task);
        FServer.ClearFaults();
        EXPECT_EQ(task->State(), dsDone);
        EXPECT_EQ(ReadFile(task->LocalPath()), FileBytes(0, 6000))
            << "the file must be the last version sent";
        const QList<QByteArray> ifRange = Header("If-Range");
        ASSERT_GE(ifRange.size(), 2);
        EXPECT_EQ(ifRange.at(0), "");
        EXPECT_EQ(ifRange.at(1), "\"g6000--changed90\"");
        EXPECT_EQ(ifRange.size(), serverHonoursIfRange ? 2 : 3);
    }
}

TEST_F(WorkerFaults, WholeAnswerToARangeLeavesNoOldTail) {
    WriteFile(Dir() + "longer.bin", QByteArray(8000, 'x'));
    TFault ignore;
    ignore.IgnoreRange = true;
    FServer.AddFault(ignore);
    auto task = Queue(FileUrl("/gen/6000"), "longer.bin");
    Run(task);
    EXPECT_EQ(task->State(), dsDone);
    EXPECT_EQ(ReadFile(task->LocalPath()), FileBytes(0, 6000));
}

// Servers that never let a transfer get further: one cuts every answer at
// the same place and ignores the Range, one claims a length of a terabyte and
// sends 10 000 bytes. Each attempt that brings nothing waits longer before the
// queue tries again, and the task ends in an error instead of being asked for
// forever.
TEST_F(WorkerFaults, AttemptsThatBringNothingEndInAnError) {
    TFault cut;
    cut.IgnoreRange = true;
    cut.CutAfterBytes = 3000;
    TFault claim;
    claim.ClaimLength = 1000000000000;
    const struct {
        const char* Name;
        TFault Fault;
        std::int64_t Kept;
    } cases[] = {{"cut", cut, 3000}, {"claimed", claim, 10000}};
    AppOptions().DownloadsRunning = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        FServer.ClearFaults();
        TFault fault = c.Fault;
        fault.PathPrefix = "/gen/10000/";
        FServer.AddFault(fault);
        auto task = Queue(FileUrl("/gen/10000/") + c.Name, c.Name);
        auto previousWait = std::chrono::steady_clock::duration::zero();
        int attempts = 0;
        while (task->State() != dsError && attempts < 12) {
            Run(task);
            ++attempts;
            if (task->State() != dsQueued)
                continue;
            const auto wait = task->Attempts().RetryAfter - std::chrono::steady_clock::now();
            if (attempts >= 2) {
                EXPECT_GT(wait, previousWait) << "attempt " << attempts;
                RunScheduler(); // too early: the queue leaves it waiting
                EXPECT_FALSE(task->HasWorker());
            }
            previousWait = wait;
        }
        EXPECT_EQ(attempts, 6); // one that got bytes, then five that got none
        EXPECT_EQ(task->State(), dsError);
        EXPECT_EQ(task->StatusText(),
                  QStringLiteral("Сервер обрывает передачу, не присылая новых данных. Попробуйте позже."));
        EXPECT_LE(QFileInfo(task->LocalPath()).size(), c.Kept);
        // The retry button gives it a fresh start.
        FServer.ClearFaults();
        StartTaskAction(task);
        ASSERT_TRUE(WaitIdle());
        EXPECT_EQ(task->State(), dsDone);
        EXPECT_EQ(ReadFile(task->LocalPath()), FileBytes(0, 10000));
    }
}

} // namespace
} // namespace sonaris::test
