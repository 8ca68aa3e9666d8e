// The state files survive being killed while they are written: the writer
// program is killed with SIGKILL at random moments, and after each kill every
// file is one whole version, no older than before, and loads without the
// damaged-file message. SONARIS_CRASH_KILLS (default 60) sets the number of
// kills; scripts/crash-kill runs 500 from the shell.
#include "StateVersions.h"
#include "core/SaveLeftovers.h"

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

TEST(CrashKill, EveryFileIsAWholeVersionAfterEachKill) {
    bool ok = false;
    int kills = qEnvironmentVariableIntValue("SONARIS_CRASH_KILLS", &ok);
    if (!ok)
        kills = 60;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString data = dir.path() + QStringLiteral("/data");
    UseDataFolder(data);
    QRandomGenerator random(20261213);

    int seen[3] = {0, 0, 0};
    int killedBeforeAnyFile = 0;
    for (int kill = 0; kill < kills; ++kill) {
        QProcess writer;
        const int from = std::max({seen[0], seen[1], seen[2]}) + 1;
        writer.start(QStringLiteral(SONARIS_CRASH_WRITER), {"write", data, QString::number(from)});
        ASSERT_TRUE(writer.waitForReadyRead(10000)) << "the writer did not start";
        QThread::usleep(random.bounded(30000));
        writer.kill(); // SIGKILL
        ASSERT_TRUE(writer.waitForFinished(10000));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit);

        QString problems[3];
        const int found[3] = {ListVersionOnDisk(&problems[0]), OptionsVersionOnDisk(&problems[1]),
                              HistoryVersionOnDisk(&problems[2])};
        if (found[0] == 0 && found[1] == 0 && found[2] == 0)
            ++killedBeforeAnyFile;
        for (int i = 0; i < 3; ++i) {
            ASSERT_GE(found[i], 0) << "kill " << kill << ": " << problems[i].toStdString();
            ASSERT_GE(found[i], seen[i]) << "kill " << kill << ": an older version came back";
            seen[i] = found[i];
        }
    }
    // Left-over temporary files of interrupted writes are not state files.
    const QStringList leftovers =
        QDir(data)
            .entryList(QDir::Files)
            .filter(QRegularExpression("^(DLList|Options|SearchHistory).*\\..*\\."));
    std::cout << "crash-kill: " << kills << " kills, versions reached " << seen[0] << "/" << seen[1] << "/"
              << seen[2] << ", " << killedBeforeAnyFile << " kills before the first file, "
              << leftovers.size() << " temporary files left" << std::endl;
    EXPECT_GT(std::min({seen[0], seen[1], seen[2]}), 1) << "the kills never caught the writer at work";
    // The program's next start clears exactly those.
    EXPECT_EQ(RemoveSaveLeftovers(data, {"DLList.ls3", "Options.xml", "SearchHistory.lst"}),
              leftovers.size());
}

} // namespace
} // namespace sonaris::test
