#pragma once

#include "downloads/DLInfo.h"
#include "playback/SignalSound.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace sonaris::test {

// Records the signal sounds instead of playing them.
class TRecordingSignalPlayer final : public TSignalPlayer {
public:
    void Play(int signal, double volume) override { Played.emplace_back(signal, volume); }
    std::vector<std::pair<int, double>> Played;
};

// A fresh settings object over temporary folders, an empty queue, cleared
// dialog and shell records and a recording signal player.
class TUiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString Dir() const { return FDir.path() + QLatin1Char('/'); }
    // A task in the queue with its file under Dir(); `bytes` > 0 writes the file.
    std::shared_ptr<TDLInfo> AddTask(const QString& name, TDLState state, qint64 bytes = 0);
    static void WriteFile(const QString& path, qint64 bytes);
    static QByteArray ReadFile(const QString& path);
    // Waits until no download or probe runs.
    static bool WaitIdle(int timeoutMs = 15000);

    QTemporaryDir FDir;
    TRecordingSignalPlayer* FSignals = nullptr;
};

} // namespace sonaris::test
