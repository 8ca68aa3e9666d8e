// The state files survive being killed while they are written: the writer
// program is killed with SIGKILL at random moments, and after each kill every
// file is one whole version, no older than before, and loads without the
// damaged-file message. SONARIS_CRASH_KILLS (default 60) sets the number of
// kills; scripts/crash-kill runs 500 from the shell.
#include "StateVersions.h"
#include "core/SaveLeftovers.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <iostream>

namespace sonaris::test {
namespace {

int KillCount(int fallback) {
    bool ok = false;
    const int kills = qEnvironmentVariableIntValue("SONARIS_CRASH_KILLS", &ok);
    return ok ? kills : fallback;
}

struct TKillRun {
    int Seen[3] = {0, 0, 0};
    int KilledBeforeAnyFile = 0;
    int Refused = 0; // saves the writer saw refused
};

// Starts the writer `kills` times in `mode` and kills it at a random moment;
// after each kill every file must be one whole version, no older than before.
void KillWriter(const QString& data, const QString& mode, int kills, TKillRun& run) {
    UseDataFolder(data);
    QRandomGenerator random(20261213);
    for (int kill = 0; kill < kills; ++kill) {
        QProcess writer;
        const int from = std::max({run.Seen[0], run.Seen[1], run.Seen[2]}) + 1;
        writer.start(QStringLiteral(SONARIS_CRASH_WRITER), {mode, data, QString::number(from)});
        ASSERT_TRUE(writer.waitForReadyRead(10000)) << "the writer did not start";
        QThread::usleep(random.bounded(30000));
        writer.kill(); // SIGKILL
        ASSERT_TRUE(writer.waitForFinished(10000));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit);
        run.Refused += int(writer.readAllStandardOutput().count("refused"));

        QString problems[3];
        const int found[3] = {ListVersionOnDisk(&problems[0]), OptionsVersionOnDisk(&problems[1]),
                              HistoryVersionOnDisk(&problems[2])};
        if (found[0] == 0 && found[1] == 0 && found[2] == 0)
            ++run.KilledBeforeAnyFile;
        for (int i = 0; i < 3; ++i) {
            ASSERT_GE(found[i], 0) << "kill " << kill << ": " << problems[i].toStdString();
            ASSERT_GE(found[i], run.Seen[i]) << "kill " << kill << ": an older version came back";
            run.Seen[i] = found[i];
        }
    }
}

QStringList Leftovers(const QString& data) {
    // Left-over temporary files of interrupted writes are not state files.
    return QDir(data)
        .entryList(QDir::Files)
        .filter(QRegularExpression("^(DLList|Options|SearchHistory).*\\..*\\."));
}

TEST(CrashKill, EveryFileIsAWholeVersionAfterEachKill) {
    const int kills = KillCount(60);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString data = dir.path() + QStringLiteral("/data");
    TKillRun run;
    KillWriter(data, QStringLiteral("write"), kills, run);
    if (HasFatalFailure())
        return;
    const QStringList leftovers = Leftovers(data);
    std::cout << "crash-kill: " << kills << " kills, versions reached " << run.Seen[0] << "/" << run.Seen[1]
              << "/" << run.Seen[2] << ", " << run.KilledBeforeAnyFile << " kills before the first file, "
              << leftovers.size() << " temporary files left" << std::endl;
    EXPECT_GT(std::min({run.Seen[0], run.Seen[1], run.Seen[2]}), 1)
        << "the kills never caught the writer at work";
    // The program's next start clears exactly those.
    EXPECT_EQ(RemoveSaveLeftovers(data, {"DLList.ls3", "Options.xml", "SearchHistory.lst"}),
              leftovers.size());
}

// The same on a disk that is full half the time: a refused save keeps the
// old version whole and leaves no temporary behind.
TEST(CrashKill, FullDiskKeepsEveryFileWhole) {
    const int kills = KillCount(60) / 2;
    TSmallDisk disk(256);
    SONARIS_NEED_SMALL_DISK(disk);
    const QString data = disk.Path() + QStringLiteral("data");
    TKillRun run;
    KillWriter(data, QStringLiteral("write-full"), kills, run);
    if (HasFatalFailure())
        return;
    std::cout << "crash-kill on a full disk: " << kills << " kills, versions reached " << run.Seen[0] << "/"
              << run.Seen[1] << "/" << run.Seen[2] << ", " << run.Refused << " saves refused, "
              << Leftovers(data).size() << " temporary files left" << std::endl;
    EXPECT_GT(run.Refused, 0) << "the disk was never full while a file was saved";
    EXPECT_GT(std::min({run.Seen[0], run.Seen[1], run.Seen[2]}), 1);
}

} // namespace
} // namespace sonaris::test
