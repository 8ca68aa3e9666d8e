#include "ExternalServer.h"

#include "standin/UnansweredPort.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>

namespace sonaris::test {

QString TExternalServer::Find(const QString& program) {
    const QString found = QStandardPaths::findExecutable(program);
    if (!found.isEmpty())
        return found;
    return QStandardPaths::findExecutable(program, {"/usr/sbin", "/usr/local/sbin", "/sbin"});
}

TExternalServer::TExternalServer() : FPort(standin::FreeLoopbackPort()) {
    FProcess.setProcessChannelMode(QProcess::MergedChannels);
}

TExternalServer::~TExternalServer() {
    if (FProcess.state() != QProcess::NotRunning) {
        FProcess.terminate();
        if (!FProcess.waitForFinished(3000)) {
            FProcess.kill();
            FProcess.waitForFinished(3000);
        }
    }
}

void TExternalServer::WriteFile(const QString& relative, const QByteArray& content) const {
    const QString path = FDir.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
}

bool TExternalServer::Start(const QString& program, QStringList arguments) {
    for (QString& a : arguments)
        a.replace("%dir", Dir()).replace("%port", QString::number(FPort));
    FProcess.start(program, arguments);
    if (!FProcess.waitForStarted(5000)) {
        FError = FProcess.errorString();
        return false;
    }
    for (int i = 0; i < 100; ++i) {
        QTcpSocket probe;
        probe.connectToHost("127.0.0.1", quint16(FPort));
        if (probe.waitForConnected(100))
            return true;
        if (FProcess.state() == QProcess::NotRunning)
            break;
        QThread::msleep(50);
    }
    FError = QString::fromLocal8Bit(FProcess.readAll());
    return false;
}

} // namespace sonaris::test
