#include "ui/main/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#else
#include <QLockFile>
#endif

namespace sonaris {

#ifdef Q_OS_UNIX
// flock() on the open file: no content to write and sync at every start.
class TSingleInstance::TFolderLock {
public:
    explicit TFolderLock(const QString& path) : FPath(QFile::encodeName(path)) {}
    ~TFolderLock() {
        if (FFile >= 0)
            ::close(FFile);
    }
    bool TryLock() {
        if (FFile < 0)
            FFile = ::open(FPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        return FFile >= 0 && ::flock(FFile, LOCK_EX | LOCK_NB) == 0;
    }

private:
    QByteArray FPath;
    int FFile = -1;
};
#else
class TSingleInstance::TFolderLock {
public:
    explicit TFolderLock(const QString& path) : FLock(path) {
        FLock.setStaleLockTime(0); // a lock is only stale when its program is gone
    }
    bool TryLock() { return FLock.tryLock(0); }

private:
    QLockFile FLock;
};
#endif

TSingleInstance::TSingleInstance(const QString& dataPath, QObject* parent)
    : QObject(parent), FName(ServerName(dataPath)),
      FLock(std::make_unique<TFolderLock>(QDir(dataPath).filePath("Sonaris.lock"))) {}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::ServerName(const QString& dataPath) {
    const QString canonical = QFileInfo(dataPath).canonicalFilePath();
    const QByteArray key = (canonical.isEmpty() ? QDir::cleanPath(dataPath) : canonical).toUtf8();
    return "sonaris-" + qEnvironmentVariable("USER") + "-" +
           QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16);
}

bool TSingleInstance::Acquire() {
    if (!FLock->TryLock()) {
        QLocalSocket socket;
        socket.connectToServer(FName);
        if (socket.waitForConnected(1000)) {
            socket.write("show\n");
            socket.waitForBytesWritten(1000);
            socket.disconnectFromServer();
        }
        return false;
    }
    QLocalServer::removeServer(FName);
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = FServer->nextPendingConnection()) {
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (peer->readAll().startsWith("show") && OnActivate)
                    OnActivate();
                peer->disconnectFromServer();
            });
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        }
    });
    if (!FServer->listen(FName))
        qWarning("A second start cannot reach this program: %s", qPrintable(FServer->errorString()));
    return true;
}

} // namespace sonaris
