#include "ui/main/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace sonaris {

TSingleInstance::TSingleInstance(const QString& dataPath, QObject* parent)
    : QObject(parent), FName(ServerName(dataPath)), FLock(QDir(dataPath).filePath("Sonaris.lock")) {
    FLock.setStaleLockTime(0); // a lock is only stale when its program is gone
}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::ServerName(const QString& dataPath) {
    const QString canonical = QFileInfo(dataPath).canonicalFilePath();
    const QByteArray key = (canonical.isEmpty() ? QDir::cleanPath(dataPath) : canonical).toUtf8();
    return "sonaris-" + qEnvironmentVariable("USER") + "-" +
           QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16);
}

bool TSingleInstance::Acquire() {
    if (!FLock.tryLock(0)) {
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
