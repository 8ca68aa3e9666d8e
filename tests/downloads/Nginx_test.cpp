// A resumed download against nginx, a server we did not write.
#include "DownloadTestEnv.h"

#include "core/ServiceHosts.h"
#include "downloads/Scheduler.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>

namespace sonaris::test {
namespace {

// Starts a real nginx on a free loopback port before each test and serves files from Dir()+"www".
// It then routes the host name nginx.invalid to that port, so tasks can use an ordinary http URL.
class NginxTest : public TDownloadTest {
protected:
    void SetUp() override {
        TDownloadTest::SetUp();
        // When a path list is given, findExecutable searches only these two directories and not
        // PATH. An empty result skips the test instead of failing it.
        FNginx = QStandardPaths::findExecutable(QStringLiteral("nginx"), {"/usr/sbin", "/usr/local/sbin"});
        if (FNginx.isEmpty())
            GTEST_SKIP() << "nginx is not installed (scripts/install-deps installs nginx-light)";
        // The OS picks a free port for a throwaway listener, which is closed at once so that nginx
        // can bind the same port.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        FPort = probe.serverPort();
        probe.close();
        const QString root = Dir() + "www";
        QDir().mkpath(root);
        // nginx's workers may run as another user (nobody when started by root).
        for (const QString& dir : {Dir(), root})
            QFile::setPermissions(dir, QFile::permissions(dir) | QFile::ReadOther | QFile::ExeOther);
        QDir().mkpath(Dir() + "nginx");
        // daemon off keeps nginx as the child that QProcess started, so TearDown can stop it.
        // Every pid, log and temp path points under Dir(), so nginx needs no write access outside
        // the test folder.
        WriteFile(
            Dir() + "nginx/nginx.conf",
            QStringLiteral("daemon off; worker_processes 1; pid %1nginx/pid; error_log %1nginx/error.log;\n"
                           "events { worker_connections 64; }\n"
                           "http { access_log off; client_body_temp_path %1nginx; proxy_temp_path %1nginx;\n"
                           "  fastcgi_temp_path %1nginx; uwsgi_temp_path %1nginx; scgi_temp_path %1nginx;\n"
                           "  server { listen 127.0.0.1:%2; root %3; } }\n")
                .arg(Dir())
                .arg(FPort)
                .arg(root)
                .toUtf8());
        // -p sets the prefix and -c the config. -e sends early startup errors to the test folder
        // before the config's error_log applies.
        FProcess.start(FNginx, {"-e", Dir() + "nginx/error.log", "-p", Dir() + "nginx", "-c",
                                Dir() + "nginx/nginx.conf"});
        ASSERT_TRUE(FProcess.waitForStarted());
        // A started process is not yet a listening one, so this polls a connect of up to 100 ms
        // each until it succeeds, for at most 5000.
        ASSERT_TRUE(WaitFor(
            [&] {
                QTcpSocket socket;
                socket.connectToHost(QHostAddress::LocalHost, FPort);
                return socket.waitForConnected(100);
            },
            5000));
        ServiceHosts().ClearConnectTo();
        ServiceHosts().AddConnectTo(QStringLiteral("nginx.invalid:80:127.0.0.1:%1").arg(FPort));
    }
    // nginx is stopped before the base TearDown, so the server is down before the base fixture
    // runs its own cleanup.
    void TearDown() override {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.terminate();
            FProcess.waitForFinished(5000);
        }
        TDownloadTest::TearDown();
    }
    QString FNginx;
    quint16 FPort = 0;
    QProcess FProcess;
};

TEST_F(NginxTest, ResumedDownloadIsByteIdentical) {
    const QByteArray source = standin::FileBytes(0, 3 * 1024 * 1024 + 17, 7);
    WriteFile(Dir() + "www/song.mp3", source);
    // nginx's worker may run as another user, so the served file also needs read permission for
    // others.
    QFile::setPermissions(Dir() + "www/song.mp3",
                          QFile::permissions(Dir() + "www/song.mp3") | QFile::ReadOther);
    // The local file already holds the first 1234567 of 3145745 bytes, so the task must resume
    // instead of starting from zero.
    WriteFile(Dir() + "song.mp3", source.left(1234567));
    auto task = Queue(QStringLiteral("http://nginx.invalid/song.mp3"), "song.mp3");
    Run(task);
    EXPECT_EQ(task->State(), dsDone) << task->StatusText().toStdString();
    EXPECT_EQ(task->Size(), source.size());
    EXPECT_TRUE(ReadFile(task->LocalPath()) == source);

    // A file already complete asks for its last byte and stays whole.
    task->SetState(dsQueued);
    Run(task);
    EXPECT_EQ(task->State(), dsDone);
    EXPECT_TRUE(ReadFile(task->LocalPath()) == source);
}

} // namespace
} // namespace sonaris::test
