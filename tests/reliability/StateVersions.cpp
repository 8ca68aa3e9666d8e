/*
 * Writes numbered versions of the download list, the settings and the search history through the
 * program's own writers, and reads each file back to tell which version it holds. Every path comes
 * from the shared DataDir, which UseDataFolder sets, so UseDataFolder must run before any writer
 * or checker. ListRecords, HistoryEntries and FillOptions build version n from n alone. A checker
 * therefore parses n out of the loaded content, rebuilds version n and compares it item by item.
 */
#include "StateVersions.h"

#include "core/Errors.h"
#include "core/Options.h"
#include "downloads/DownloadListFile.h"
#include "downloads/DownloadQueue.h"
#include "support/TestSeams.h"
#include "ui/main/SearchHistory.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace sonaris::test {

namespace {

// Absolute, with a trailing slash; empty until UseDataFolder sets it.
QString DataDir;

// Puts every option place under DataDir except the settings file, which goes one level above it,
// beside the data folder rather than inside it.
TOptionsPlaces Places() {
    TOptionsPlaces places;
    places.ExeDir = DataDir + QStringLiteral("exe/");
    places.LocalAppData = DataDir + QStringLiteral("appdata/");
    places.DownloadDir = DataDir + QStringLiteral("downloads/");
    places.DataOverride = DataDir;
    places.SettingsFile = DataDir + QStringLiteral("../registry.ini");
    return places;
}

struct TRecord {
    QString Path;
    QString Url;
    qint64 Size;
    bool Done;
};

// Version n holds 2 + n % 7 records, so n = 9 gives 4. Each size is n * 1000 + k and odd k are
// done. The last URL segment begins with n, and ListVersionOnDisk reads n back from it.
std::vector<TRecord> ListRecords(int n) {
    std::vector<TRecord> records;
    for (int k = 0; k < 2 + n % 7; ++k)
        records.push_back({QStringLiteral("/музыка/v%1/Исполнитель %2 - песня.mp3").arg(n).arg(k),
                           QStringLiteral("http://cs%1.example/u1/audio/%2.mp3").arg(k).arg(n),
                           qint64(n) * 1000 + k, k % 2 == 1});
    return records;
}

// Version n holds n % 10 + 1 entries, so n = 12 gives 3. Entry k ends with k copies of 'ё'.
QStringList HistoryEntries(int n) {
    QStringList entries;
    for (int k = 0; k <= n % 10; ++k)
        entries << QStringLiteral("запрос %1 номер %2 %3").arg(n).arg(k).arg(QString(k, u'ё'));
    return entries;
}

// The login "v<n>@example.org" carries n for OptionsVersionOnDisk. The other fields also vary with
// n, so neighbouring versions differ in more than one field.
void FillOptions(TOptions& options, int n) {
    options.VKLogin = QStringLiteral("v%1@example.org").arg(n);
    options.ProxyHost = QStringLiteral("прокси-%1").arg(QString(n % 13, u'x'));
    options.ProxyPort = QString::number(n);
    options.LimitThreads = 1 + n % 10;
    options.AutoBitrate = n % 2 == 1;
}

// The number after `prefix` at the start of text, -1 when there is none.
int NumberAfter(const QString& text, const QString& prefix) {
    // Anchored at the start, with the prefix escaped so it matches literally. With an empty prefix
    // this reads the digits at the very start, so "9.mp3" gives 9.
    const QRegularExpression pattern(QStringLiteral("^") + QRegularExpression::escape(prefix) + "(\\d+)");
    const auto match = pattern.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

void UseDataFolder(const QString& dataDir) {
    // absolutePath drops any trailing slash, so one is added. The folder is created before
    // InitAppOptions reads from it.
    DataDir = QDir(dataDir).absolutePath() + QLatin1Char('/');
    QDir().mkpath(DataDir);
    InitAppOptions(Places());
}

bool WriteListVersion(int n) {
    TDownloadQueue& queue = DownloadQueue();
    // Clears the shared queue first so the saved list holds only version n. Any tasks already
    // queued are lost.
    queue.Clear();
    for (const TRecord& r : ListRecords(n)) {
        auto task = TDLInfo::Create(r.Url, r.Path);
        task->SetSize(r.Size);
        task->SetState(r.Done ? dsDone : dsQueued);
        queue.Append(task);
    }
    return SaveDownloadList(DataDir + QStringLiteral("DLList.ls3"));
}

bool WriteOptionsVersion(int n) {
    TOptions options(Places());
    FillOptions(options, n);
    try {
        // SaveOptions reports a refused write by throwing ESonarisError, which becomes false here.
        options.SaveOptions();
        return true;
    } catch (const ESonarisError&) {
        return false;
    }
}

bool WriteHistoryVersion(int n) {
    return SaveSearchHistory(DataDir + QStringLiteral("SearchHistory.lst"), HistoryEntries(n));
}

int ListVersionOnDisk(QString* problem) {
    const QString path = DataDir + QStringLiteral("DLList.ls3");
    if (!QFile::exists(path))
        return 0;
    // Cleared so the loaded tasks are not appended to earlier ones.
    DownloadQueue().Clear();
    // The damaged-list question, unscripted, is recorded and answered with
    // Cancel, so the file stays for the next check.
    ScriptedDialogs().Clear();
    LoadDownloadList(path);
    // Any question asked while loading means the loader saw damage; the first question's text
    // becomes the problem.
    if (!ScriptedDialogs().Asked().empty()) {
        *problem = QStringLiteral("damaged list: ") + ScriptedDialogs().Asked().front().Text;
        return -1;
    }
    TDownloadQueue& queue = DownloadQueue();
    // Reads n from the last URL segment of the first task; an empty queue gives -1.
    const int n = queue.Count() > 0 ? NumberAfter(queue.At(0)->SourceURL().section('/', -1), QString()) : -1;
    // std::max keeps n % 7 from going negative when n is -1 and the queue is empty.
    const std::vector<TRecord> expected = ListRecords(std::max(n, 0));
    // A version has to be positive, so n of 0 or -1 never matches.
    bool same = n > 0 && queue.Count() == int(expected.size());
    for (int i = 0; same && i < queue.Count(); ++i) {
        const TDLInfo& task = *queue.At(i);
        const TRecord& r = expected[size_t(i)];
        same = task.LocalPath() == r.Path && task.SourceURL() == r.Url && task.Size() == r.Size &&
               task.State() == (r.Done ? dsDone : dsQueued);
    }
    // Cleared whether or not the list matched, so the loaded tasks never stay in the shared queue.
    queue.Clear();
    if (!same) {
        *problem = QStringLiteral("the list matches no version");
        return -1;
    }
    return n;
}

int OptionsVersionOnDisk(QString* problem) {
    if (!QFile::exists(DataDir + QStringLiteral("Options.xml")))
        return 0;
    TOptions loaded(Places());
    // LoadOptions reports damage through LoadError rather than by throwing.
    loaded.LoadOptions();
    if (!loaded.LoadError().isEmpty()) {
        *problem = QStringLiteral("damaged settings: ") + loaded.LoadError();
        return -1;
    }
    const int n = NumberAfter(loaded.VKLogin, QStringLiteral("v"));
    TOptions expected(Places());
    // Filled only for a positive n. With n <= 0, the first stored field fails the check below.
    if (n > 0)
        FillOptions(expected, n);
    for (const QString& name : TOptions::StoredFieldNames())
        if (n <= 0 || loaded.FieldText(name) != expected.FieldText(name)) {
            *problem = QStringLiteral("the settings match no version (%1)").arg(name);
            return -1;
        }
    return n;
}

int HistoryVersionOnDisk(QString* problem) {
    const QString path = DataDir + QStringLiteral("SearchHistory.lst");
    if (!QFile::exists(path))
        return 0;
    const QStringList entries = LoadSearchHistory(path);
    // The whole list must equal version n, so a list cut short or mixed from two versions is
    // rejected.
    const int n = entries.isEmpty() ? -1 : NumberAfter(entries.first(), QStringLiteral("запрос "));
    if (n <= 0 || entries != HistoryEntries(n)) {
        *problem = QStringLiteral("the history matches no version");
        return -1;
    }
    return n;
}

} // namespace sonaris::test
