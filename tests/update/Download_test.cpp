#include "core/UpdateKey.h"
#include "net/HttpClient.h"
#include "net/StandInFixture.h"
#include "standin/update/UpdateServer.h"
#include "support/TestSeams.h"
#include "update/InstallerDownload.h"
#include "update/UpdateErrors.h"
#include "update/VersionCheck.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

namespace sonaris::test {
namespace {

using standin::FileBytes;
using standin::TFault;

class UpdateDownload : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        standin::PublishRelease(Server, Release);
    }

    QString Run(const QString& key = standin::TestUpdateKey()) {
        TInstallerDownload download(FetchVersionInfo(*CreateHttpClient(true)), Folder.path(), key);
        // Every progress report is kept, so the test can compare the first report's Total and the
        // last report's Received with the installer size.
        download.OnProgress = [this](const TUpdateProgress& p) { Progress.push_back(p); };
        return download.Run();
    }

    QStringList FilesLeft() const { return QDir(Folder.path()).entryList(QDir::Files); }

    // The 300 000-byte size sets the figures used below: a flipped byte at 150 000, a 290 000-byte
    // short body, and a 100 000-byte cut.
    const standin::TUpdateRelease Release{"3.23", {"Изменение"}, FileBytes(0, 300'000, 5)};
    QTemporaryDir Folder;
    std::vector<TUpdateProgress> Progress;
};

TEST_F(UpdateDownload, SignedInstallerArrivesUnderItsPackageName) {
    const QString path = Run();
    EXPECT_EQ(path, Folder.filePath("sonaris_3.23_amd64.deb"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), Release.Installer);
    EXPECT_EQ(FilesLeft(), QStringList({"sonaris_3.23_amd64.deb"}));
    ASSERT_FALSE(Progress.empty());
    EXPECT_EQ(Progress.front().Total, Release.Installer.size());
    EXPECT_EQ(Progress.back().Received, Release.Installer.size());
    EXPECT_TRUE(Progress.back().Status.startsWith("Осталось ")) << Progress.back().Status.toStdString();
}

TEST_F(UpdateDownload, EveryUncheckableInstallerIsRefusedAndRemoved) {
    QByteArray tampered = Release.Installer;
    // Flipping the lowest bit of one byte in the middle of the installer keeps its length but
    // changes its content.
    tampered[150'000] = char(tampered[150'000] ^ 1);
    struct TCase {
        const char* Name;
        std::function<void()> Arrange;
        QString Key;
        const char* Message;
        // Fetched says whether the installer path should have been requested. Cases that fail on
        // the version file or on the key stop before any /files/ request.
        bool Fetched;
    };
    const QString testKey = standin::TestUpdateKey();
    const TCase cases[] = {
        {"missing signature", [&] { standin::SetVersionFile(Server, "3.23\r\n\r\nИзменение\r\n"); }, testKey,
         "не подписан", false},
        {"malformed signature", [&] { standin::SetVersionFile(Server, "3.23\r\nне base64!\r\n"); }, testKey,
         "повреждена", false},
        {"signature of a wrong length",
         [&] { standin::SetVersionFile(Server, "3.23\r\n" + QByteArray(40, 'A').toBase64() + "\r\n"); },
         testKey, "повреждена", false},
        {"another key", [] {}, QString::fromLatin1(kDefaultUpdateKey), "не прошёл проверку подписи", true},
        {"tampered installer", [&] { standin::SetInstallerBody(Server, "3.23", tampered); }, testKey,
         "не прошёл проверку подписи", true},
        {"short installer",
         [&] { standin::SetInstallerBody(Server, "3.23", Release.Installer.left(290'000)); }, testKey,
         "не прошёл проверку подписи", true},
        {"cut download",
         [&] {
             // With a Content-Length present, a body cut at 100 000 of 300 000 bytes is seen as a
             // failed download.
             TFault cut;
             cut.CutAfterBytes = 100'000;
             AddFault(cut, "/files/");
         },
         testKey, "Скачивание установщика не удалось", true},
        {"cut download without a length",
         [&] {
             // Without a length, the cut body looks complete, so only the signature check catches
             // it.
             TFault cut;
             cut.CutAfterBytes = 100'000;
             cut.NoContentLength = true;
             AddFault(cut, "/files/");
         },
         testKey, "не прошёл проверку подписи", true},
        {"broken key setting", [] {}, "bm90IGEga2V5", "Ключ проверки обновлений", false},
    };
    // Each case republishes the release and clears faults and the request log, so nothing set up
    // for one case affects the next.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        standin::PublishRelease(Server, Release);
        Server.ClearFaults();
        Server.ClearRequests();
        c.Arrange();
        if (c.Fetched) // what an earlier attempt left goes too
            for (const char* name : {"sonaris_3.23_amd64.deb", "sonaris_3.23_amd64.deb.part"}) {
                QFile stale(Folder.filePath(name));
                ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
                stale.write("stale");
            }
        // Returning normally counts as acceptance, and a cancel exception counts as the wrong kind
        // of refusal. Only an EUpdateError whose message holds the expected text passes.
        try {
            Run(c.Key);
            ADD_FAILURE() << "accepted";
        } catch (const EUpdateCancelled&) {
            ADD_FAILURE() << "taken for a cancel";
        } catch (const EUpdateError& e) {
            EXPECT_TRUE(e.Message().contains(c.Message)) << e.Message().toStdString();
        }
        // The stale files written before a fetching case must be gone as well.
        EXPECT_EQ(FilesLeft(), QStringList());
        bool fetched = false;
        // A case counts as fetched if any logged request path starts with /files/.
        for (const auto& r : Server.Requests())
            fetched = fetched || r.Path.startsWith("/files/");
        EXPECT_EQ(fetched, c.Fetched);
    }
}

// At 50 000 bytes a second the 300 000-byte installer takes about six seconds, which leaves time
// to cancel. Run blocks, so it runs on a worker thread. The progress figure is atomic because the
// callback writes it on that thread. The main thread waits for the first bytes, calls Cancel and
// joins. It then expects EUpdateCancelled, fewer bytes than the whole installer, and an empty
// folder.
TEST_F(UpdateDownload, CancelStopsTheTransferAndLeavesNoFile) {
    TFault slow;
    slow.BytesPerSecond = 50'000;
    AddFault(slow, "/files/");
    TInstallerDownload download(FetchVersionInfo(*CreateHttpClient(true)), Folder.path(),
                                standin::TestUpdateKey());
    std::atomic<std::int64_t> received{0};
    download.OnProgress = [&](const TUpdateProgress& p) { received = p.Received; };
    std::atomic<bool> cancelled{false};
    std::thread worker([&] {
        try {
            download.Run();
        } catch (const EUpdateCancelled&) {
            cancelled = true;
        } catch (const EUpdateError&) {
        }
    });
    ASSERT_TRUE(WaitFor([&] { return received > 0; }));
    download.Cancel();
    worker.join();
    EXPECT_TRUE(cancelled);
    EXPECT_LT(received, Release.Installer.size());
    EXPECT_EQ(FilesLeft(), QStringList());
}

// Runs a version check to its end; the versions it reported.
QStringList CheckedVersions() {
    QStringList reported;
    // The check is not deleted here. The QPointer turns null once the object is destroyed, and
    // that is the end the wait looks for. reported is captured by reference, so the callback must
    // run before this function returns.
    auto* check = new TVersionCheck;
    check->OnNewVersion = [&](const TVersionInfo& info) { reported << info.Version; };
    QPointer<TVersionCheck> alive(check);
    check->start();
    EXPECT_TRUE(WaitFor([&] { return !alive; }, 15000));
    return reported;
}

// With 3.22a installed, equal and older versions are not reported. Neither is "3.22 ", which
// parses to 3.22. A one-line file, an HTML page and a 404 on the version file are not reported
// either. 3.22b is reported, and so is 3.23 with a signature line and changes.
TEST_F(UpdateDownload, VersionCheckReportsOnlyALaterVersion) {
    struct TCase {
        QByteArray File;
        int Status;
        bool Reported;
    };
    const TCase cases[] = {
        {"3.22a\r\n\r\n", 200, false},
        {"3.22\r\n\r\n", 200, false},
        {"3.21\r\n\r\nx\r\n", 200, false},
        {"3.20\r\n\r\nx\r\n", 200, false},
        {"3.22 \r\n\r\n", 200, false},
        {"3.23\r\n", 200, false},
        {"<html><body>Сервис недоступен</body></html>\r\n\r\n", 200, false},
        {"3.23\r\n\r\n", 404, false},
        {"3.22b\r\n\r\n", 200, true},
        {"3.23\r\nsig\r\nПервое\r\n", 200, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File.toStdString());
        standin::SetVersionFile(Server, c.File);
        Server.ClearFaults();
        if (c.Status != 200) {
            TFault status;
            status.Status = c.Status;
            AddFault(status, standin::kVersionFilePath);
        }
        const QStringList reported = CheckedVersions();
        EXPECT_EQ(reported.size(), c.Reported ? 1 : 0);
        if (c.Reported) {
            // The reported version must be the file's text up to its first carriage return.
            EXPECT_EQ(reported.value(0), c.File.left(c.File.indexOf('\r')));
        }
    }
}

// The version info is fetched before the broken proxy rule is installed, so only the check and the
// download see the bad port. The check ends with nothing reported; the download throws
// EUpdateError. The rule source is reset before the folder is checked.
TEST_F(UpdateDownload, UnusableProxySettingEndsTheCheckQuietlyAndTheDownloadClearly) {
    const TVersionInfo info = FetchVersionInfo(*CreateHttpClient(true));
    SetProxyRuleSource([] { return TProxyRule{true, "proxy.invalid", "не число"}; });
    EXPECT_EQ(CheckedVersions(), QStringList());
    TInstallerDownload download(info, Folder.path(), standin::TestUpdateKey());
    EXPECT_THROW(download.Run(), EUpdateError);
    SetProxyRuleSource(nullptr);
    EXPECT_EQ(FilesLeft(), QStringList());
}

} // namespace
} // namespace sonaris::test
