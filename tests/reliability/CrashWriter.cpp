// Writes "DLList.ls3", "Options.xml" and "SearchHistory.lst" over and over
// through the program's own writers, so that a kill lands while they are
// written; and checks what a killed writer left behind.
//
//   sonaris-crash-writer write DIR FROM   versions FROM, FROM+1, ... until killed
//   sonaris-crash-writer write-full DIR FROM
//                                         the same on a small disk of its own that
//                                         it fills for two rounds in four; prints
//                                         "refused" for every save refused
//   sonaris-crash-writer check DIR        exit 0 when every file is one whole
//                                         version, no older than at the last check
#include "StateVersions.h"
#include "support/InstallSeams.h"
#include "support/SmallDisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cstdio>

using namespace sonaris::test;

namespace {

int Write(const QString& dir, int from, bool fullDisk) {
    std::fputs("writing\n", stdout);
    std::fflush(stdout);
    for (int n = from;; ++n) {
        if (fullDisk && n % 4 == 0)
            FillDisk(dir);
        else if (fullDisk && n % 4 == 2)
            FreeDisk(dir);
        for (bool saved : {WriteListVersion(n), WriteOptionsVersion(n), WriteHistoryVersion(n)})
            if (!saved) {
                std::fputs("refused\n", stdout);
                std::fflush(stdout);
            }
    }
}

// The versions seen at the last check live beside the data folder.
int Check(const QString& dir) {
    QFile seenFile(dir + QStringLiteral("/../crash-versions.txt"));
    int seen[3] = {0, 0, 0};
    if (seenFile.open(QIODevice::ReadOnly)) {
        QTextStream in(&seenFile);
        in >> seen[0] >> seen[1] >> seen[2];
        seenFile.close();
    }
    const char* names[3] = {"DLList.ls3", "Options.xml", "SearchHistory.lst"};
    QString problems[3];
    const int found[3] = {ListVersionOnDisk(&problems[0]), OptionsVersionOnDisk(&problems[1]),
                          HistoryVersionOnDisk(&problems[2])};
    int failures = 0;
    for (int i = 0; i < 3; ++i) {
        if (found[i] < 0)
            std::fprintf(stderr, "%s: %s\n", names[i], qPrintable(problems[i]));
        else if (found[i] < seen[i])
            std::fprintf(stderr, "%s: version %d is older than version %d seen before\n", names[i], found[i],
                         seen[i]);
        else
            continue;
        ++failures;
    }
    std::printf("%d %d %d\n", found[0], found[1], found[2]);
    if (failures == 0 && seenFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
        QTextStream(&seenFile) << found[0] << ' ' << found[1] << ' ' << found[2] << '\n';
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    InstallTestSeams();
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("check")) {
        UseDataFolder(args[2]);
        return Check(QDir(args[2]).absolutePath());
    }
    if (args.size() >= 4 && (args[1] == QLatin1String("write") || args[1] == QLatin1String("write-full"))) {
        UseDataFolder(args[2]);
        return Write(args[2], std::max(1, args[3].toInt()), args[1] == QLatin1String("write-full"));
    }
    std::fputs("usage: sonaris-crash-writer write|write-full DIR FROM | check DIR\n", stderr);
    return 2;
}
