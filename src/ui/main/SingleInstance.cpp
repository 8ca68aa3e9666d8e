/*
 * Lets only one running copy use a data folder. A folder lock picks the first copy, which then
 * listens on a local socket named from the folder and user. A later start finds the lock taken,
 * sends "show" to that socket and reports failure. When it cannot connect, it keeps the lock's
 * refusal text instead.
 */
#include "ui/main/SingleInstance.h"

#include "core/FolderLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace sonaris {

TSingleInstance::TSingleInstance(const QString& dataPath, QObject* parent)
    : QObject(parent), FName(ServerName(dataPath)), FLock(std::make_unique<TFolderLock>(dataPath)) {}

TSingleInstance::~TSingleInstance() = default;

QString TSingleInstance::ServerName(const QString& dataPath) {
    const QString canonical = QFileInfo(dataPath).canonicalFilePath();
    // A folder that does not exist has no canonical path, so the cleaned path is hashed instead.
    const QByteArray key = (canonical.isEmpty() ? QDir::cleanPath(dataPath) : canonical).toUtf8();
    // The user name and the first 16 hex digits of the path's SHA-1 make the name, so each user
    // and folder gets its own socket.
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
        } else {
            FRefusal = FLock->RefusalText();
        }
        // A second copy always gets false here, whether or not the message got through.
        return false;
    }
    // Removes a socket left behind by a copy that ended without closing it, so listen can take the
    // name.
    QLocalServer::removeServer(FName);
    FServer = new QLocalServer(this);
    // Only the same user may connect.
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
    // Failing to listen still leaves this copy as the owner; only later starts cannot reach it.
    if (!FServer->listen(FName))
        qWarning("A second start cannot reach this program: %s", qPrintable(FServer->errorString()));
    return true;
}

} // namespace sonaris
