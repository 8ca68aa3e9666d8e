#pragma once

#include "downloads/DLInfo.h"

#include "standin/StandIn.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace sonaris::test {

// A fresh data and download folder, the stand-in on loopback with every host
// sent to it, short worker time-outs and an empty queue.
class TDownloadTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString Dir() const { return FDir.path() + QLatin1Char('/'); }
    // "http://files.standin.invalid" + path.
    static QString FileUrl(const QString& path);
    std::shared_ptr<TDLInfo> Queue(const QString& url, const QString& name, TDLState state = dsQueued);
    // Starts a worker for the task and waits until it has gone.
    void Run(const std::shared_ptr<TDLInfo>& task, int timeoutMs = 10000);
    // Waits until no job runs any more.
    static bool WaitIdle(int timeoutMs = 10000);
    static QByteArray ReadFile(const QString& path);
    static void WriteFile(const QString& path, const QByteArray& bytes);

    QTemporaryDir FDir;
    standin::TStandIn FServer;
};

} // namespace sonaris::test
