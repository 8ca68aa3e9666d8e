// One worker against the stand-in: new files, resuming, odd servers, failures.
#include "DownloadTestEnv.h"

#include "core/ServiceHosts.h"
#include "downloads/DLItemProcess.h"
#include "downloads/DownloadQueue.h"
#include "downloads/Scheduler.h"
#include "support/TestSeams.h"

#include "core/Options.h"

#include <QFile>
#include <QFileInfo>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace sonaris::test {
namespace {

using standin::FileBytes;
using standin::TFault;

class WorkerTest : public TDownloadTest {
protected:
    // Gives the Range header of each request to the files host, in order. A request without the
    // header shows up as an empty entry, so {""} means exactly one plain request.
    QList<QByteArray> Ranges() const {
        QList<QByteArray> ranges;
        for (const auto& request : FServer.RequestsTo(standin::kFilesHost))
            ranges << request.Header("Range");
        return ranges;
    }
};

TEST_F(WorkerTest, NewFileIsFetchedWhole) {
    QStringList popups;
    // The hook captures popups by reference, so it is cleared again below, before the list goes
    // out of scope.
    DownloadQueue().OnDownloaded = [&](const QString& path) { popups << path; };
    auto task = Queue(FileUrl("/gen/5000"), "new.bin");
    Run(task);
    // The download notice may arrive after Run returns, so the test polls for it instead of
    // checking the list at once.
    WaitFor([&] { return !popups.isEmpty(); });
    DownloadQueue().OnDownloaded = nullptr;
    EXPECT_EQ(task->State(), dsDone);
    EXPECT_EQ(task->StatusText(), QStringLiteral("Готово"));
    EXPECT_EQ(task->Percent(), 100);
    EXPECT_EQ(task->Size(), 5000);
    EXPECT_EQ(task->DownloadURL(), FileUrl("/gen/5000"));
    EXPECT_EQ(ReadFile(task->LocalPath()), FileBytes(0, 5000));
    EXPECT_EQ(Ranges(), QList<QByteArray>({""}));
    // The Referer sent is the download URL itself.
    EXPECT_EQ(FServer.Requests().at(0).Header("Referer"), FileUrl("/gen/5000").toUtf8());
    EXPECT_EQ(popups, QStringList({task->LocalPath()}));
}

TEST_F(WorkerTest, EmptyLeftoverIsStartedAfresh) {
    // A zero-length leftover counts as a new file: no Range is sent.
    WriteFile(Dir() + "empty.bin", {});
    auto task = Queue(FileUrl("/gen/3000"), "empty.bin");
    Run(task);
    EXPECT_EQ(Ranges(), QList<QByteArray>({""}));
    EXPECT_EQ(ReadFile(task->LocalPath()), FileBytes(0, 3000));
}

TEST_F(WorkerTest, PartialFileResumesFromItsLastByte) {
    WriteFile(Dir() + "part.bin", FileBytes(0, 1000));
    auto task = Queue(FileUrl("/gen/5000"), "part.bin");
    Run(task);
    // With 1000 bytes on disk, the request asks from byte 999, the last byte already held. The
    // file still matches byte for byte, so the overlap is written over itself.
    EXPECT_EQ(Ranges(), QList<QByteArray>({"bytes=999-"}));
    EXPECT_EQ(task->Size(), 5000);
    EXPECT_EQ(task->State(), dsDone);
    EXPECT_EQ(ReadFile(task->LocalPath()), FileBytes(0, 5000));
}

TEST_F(WorkerTest, ServerIgnoringRangeOverwritesFromTheStart) {
    WriteFile(Dir() + "stale.bin", QByteArray(1000, 'x'));
    TFault fault;
    // The server answers the ranged request with the whole body. The worker must write from the
    // start, replacing the 1000 'x' bytes, so the final file has exactly 5000 correct bytes.
    fault.IgnoreRange = true;
    FServer.AddFault(fault);
    auto task = Queue(FileUrl("/gen/5000"), "stale.bin");
    Run(task);
    EXPECT_EQ(Ranges(), QList<QByteArray>({"bytes=999-"}));
    EXPECT_EQ(task->Size(), 5000);
    EXPECT_EQ(task->State(), dsDone);
    EXPECT_EQ(ReadFile(task->LocalPath()), FileBytes(0, 5000));
}

TEST_F(WorkerTest, NoAnnouncedLengthCompletesAtTheEnd) {
    TFault fault;
    fault.NoContentLength = true;
    FServer.AddFault(fault);
    auto task = Queue(FileUrl("/gen/70000"), "nolength.bin");
    Run(task);
    // With no Content-Length, Size stays 0, yet the end of the stream still gives Done and 100%.
    EXPECT_EQ(task->Size(), 0);
    EXPECT_EQ(task->State(), dsDone);
    EXPECT_EQ(task->Percent(), 100);
    EXPECT_EQ(ReadFile(task->LocalPath()), FileBytes(0, 70000));
}

TEST_F(WorkerTest, PausedTransferWithoutLengthIsNotTakenForComplete) {
    TFault fault;
    fault.NoContentLength = true;
    // At 100000 bytes per second the 1000000-byte body takes about ten seconds, so the pause lands
    // mid-transfer.
    fault.BytesPerSecond = 100000;
    FServer.AddFault(fault);
    auto task = Queue(FileUrl("/gen/1000000"), "nolength.bin");
    ASSERT_TRUE(StartDownloadWorker(task));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(task->LocalPath()).size() > 0; }, 10000));
    StartTaskAction(task); // pause
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(task->State(), dsStopped);
    // Without a known length the percent shows 0, and a pause must leave the task stopped, not
    // done.
    EXPECT_EQ(task->StatusText(), QStringLiteral("[0%] Пауза"));
}

TEST_F(WorkerTest, ConnectionCutEarlyEndsQueuedAsPaused) {
    TFault fault;
    fault.CutAfterBytes = 3000;
    // The fault applies to one response only, so the second Run gets the full body.
    fault.Times = 1;
    FServer.AddFault(fault);
    auto task = Queue(FileUrl("/gen/10000"), "cut.bin");
    Run(task);
    // An early cut puts the task back in the queue with a pause status showing its current
    // percent, not an error.
    EXPECT_EQ(task->State(), dsQueued);
    EXPECT_EQ(task->StatusText(), QStringLiteral("[%1%] Пауза").arg(task->Percent()));
    EXPECT_LT(QFileInfo(task->LocalPath()).size(), 10000);

    Run(task); // the scheduler would offer it again; it resumes
    EXPECT_EQ(task->State(), dsDone);
    EXPECT_EQ(Ranges().size(), 2);
    // The resumed request carries a Range, and the two parts join into the exact 10000 bytes.
    EXPECT_TRUE(Ranges().at(1).startsWith("bytes="));
    EXPECT_EQ(ReadFile(task->LocalPath()), FileBytes(0, 10000));
}

TEST_F(WorkerTest, StatusFailures) {
    const std::pair<int, QString> cases[] = {
        {404, QStringLiteral("Файл не найден")},
        {403, QStringLiteral("Ошибка 403: ")},
        {500, QStringLiteral("Ошибка 500: ")},
    };
    for (const auto& [status, text] : cases) {
        // Faults are cleared on each pass so only this case's status applies. Each case writes its
        // own file name.
        FServer.ClearFaults();
        TFault fault;
        fault.Status = status;
        FServer.AddFault(fault);
        auto task = Queue(FileUrl("/gen/100"), QStringLiteral("s%1.bin").arg(status));
        Run(task);
        EXPECT_EQ(task->State(), dsError) << status;
        EXPECT_TRUE(task->StatusText().startsWith(text)) << task->StatusText().toStdString();
        // The local file is created before the request, so it exists even after an error status.
        EXPECT_TRUE(QFile::exists(task->LocalPath())) << "created empty before the request";
    }
}

TEST_F(WorkerTest, ReadTimeOut) {
    // The reply is held 3000 ms, longer than either timeout set here, and the reply-timeout text
    // is expected.
    TDLItemProcess::SetTimeouts(2000, 300);
    TFault fault;
    fault.DelayMs = 3000;
    FServer.AddFault(fault);
    auto task = Queue(FileUrl("/gen/100"), "slow.bin");
    Run(task);
    EXPECT_EQ(task->State(), dsError);
    EXPECT_EQ(task->StatusText(), QStringLiteral("Превышено время ожидания ответа. Попробуйте позже."));
}

TEST_F(WorkerTest, RefusedConnection) {
    ServiceHosts().ClearConnectTo();
    // Maps the host to loopback port 1. The expected status starts with the error code -1.
    ServiceHosts().AddConnectTo(QStringLiteral("refused.invalid:80:127.0.0.1:1"));
    auto task = Queue(QStringLiteral("http://refused.invalid/x.bin"), "refused.bin");
    Run(task);
    EXPECT_EQ(task->State(), dsError);
    EXPECT_TRUE(task->StatusText().startsWith(QStringLiteral("Ошибка -1: ")))
        << task->StatusText().toStdString();
}

TEST_F(WorkerTest, NoConnectionWithinTheTimeOut) {
    // A listening socket whose queue is full drops further connection requests.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the system pick a free port, which getsockname then reads back into address.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A backlog of 0, then four non-blocking connects that are never accepted, fill the queue. The
    // worker's connection is then never answered.
    ASSERT_EQ(listen(listener, 0), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    std::vector<int> fillers;
    for (int i = 0; i < 4; ++i) {
        const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(filler);
    }
    ServiceHosts().ClearConnectTo();
    ServiceHosts().AddConnectTo(
        QStringLiteral("silent.invalid:80:127.0.0.1:%1").arg(ntohs(address.sin_port)));
    // The worker should give up after the 500 ms timeout with the no-answer text, not the refusal
    // text.
    TDLItemProcess::SetTimeouts(500, 500);
    auto task = Queue(QStringLiteral("http://silent.invalid/x.bin"), "silent.bin");
    Run(task);
    EXPECT_EQ(task->State(), dsError);
    EXPECT_EQ(task->StatusText(), QStringLiteral("Сервер не отвечает. Попробуйте позже."));
    for (int filler : fillers)
        close(filler);
    close(listener);
}

TEST_F(WorkerTest, UnwritableFileIsAClearError) {
    // A plain file named "blocker" sits where a folder is needed, so the folder for inside.bin
    // cannot be created.
    WriteFile(Dir() + "blocker", "x");
    auto task = Queue(FileUrl("/gen/100"), "blocker/inside.bin");
    Run(task);
    EXPECT_EQ(task->State(), dsError);
    EXPECT_TRUE(task->StatusText().startsWith(QStringLiteral("Не удалось создать папку")));
}

TEST_F(WorkerTest, LinkTaskWithoutPathGetsItsNameInsideTheDownloadFolder) {
    // A URL ending in "/.." gives the name "_" in the default folder. The query string is left out
    // of "song.mp3".
    auto task = TDLInfo::AddDownload(FileUrl("/gen/100/.."), QString(), dsQueued);
    Run(task);
    EXPECT_EQ(task->LocalPath(), AppOptions().DefaultPath + QStringLiteral("_"));
    auto named = TDLInfo::AddDownload(FileUrl("/gen/100/song.mp3?x=1"), QString(), dsQueued);
    Run(named);
    EXPECT_EQ(named->LocalPath(), AppOptions().DefaultPath + QStringLiteral("song.mp3"));
    EXPECT_EQ(named->State(), dsDone);
}

} // namespace
} // namespace sonaris::test
