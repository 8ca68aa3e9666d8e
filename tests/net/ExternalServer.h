#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace sonaris::test {

// A real server program (nginx, tinyproxy) started for a test on a loopback
// port with a configuration written into a temporary folder, stopped with
// the object.
class TExternalServer {
public:
    // Empty when the program is not installed.
    static QString Find(const QString& program);

    TExternalServer();
    ~TExternalServer();
    QString Dir() const { return FDir.path(); }
    int Port() const { return FPort; }
    // Writes a file of the temporary folder (folders created as needed).
    void WriteFile(const QString& relative, const QByteArray& content) const;
    // Starts program with arguments (where "%dir" and "%port" are replaced) and
    // waits until the port accepts connections. False with Error() set otherwise.
    bool Start(const QString& program, QStringList arguments);
    QString Error() const { return FError; }

private:
    QTemporaryDir FDir;
    int FPort;
    QProcess FProcess;
    QString FError;
};

} // namespace sonaris::test
