// "multisearch FILE|- [--name NAME] [--no-numbers] [--no-m3u] [--auto] [--login EMAIL]":
// the desktop program's multi-search from a terminal. Every line of the file
// (or of standard input; of an m3u playlist, its track names) is searched in
// turn, each found song is queued into the playlist's folder and downloaded,
// and the m3u playlist of them is written.
#include "catalogue/VKAudio.h"
#include "cli/CliCommand.h"
#include "cli/CliSiteLogin.h"
#include "cli/QueueRunner.h"
#include "core/Encoding.h"
#include "core/M3uPlaylist.h"
#include "core/Options.h"
#include "core/SignalWatcher.h"
#include "downloads/MultiSearchFiles.h"
#include "downloads/TrackDownload.h"
#include "vk/MultiSearchThread.h"
#include "vk/VKApi.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace sonaris::cli {
namespace {

// The lines to search, and the base name of a playlist file read from a path (empty for plain
// lists and standard input).
struct TListInput {
    QStringList Lines;
    QString Name; // an m3u playlist's own name
};

// A playlist is recognised by an m3u or m3u8 extension in any letter case, or by an "#EXTINF"
// marker anywhere in the bytes; standard input has no path, so only its content counts.
bool IsPlaylistFile(const QString& path, const QByteArray& bytes) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("m3u") || suffix == QLatin1String("m3u8") || bytes.contains("#EXTINF");
}

// "-" reads standard input, any other word a file; a failure to open throws with the native path
// and Qt's error text.
TListInput ReadList(const QString& source) {
    const bool standardInput = source == QLatin1String("-");
    QFile file(standardInput ? QString() : source);
    const bool opened =
        standardInput ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
    if (!opened)
        throw ESonarisError(QStringLiteral("Не удалось открыть \"%1\": %2")
                                .arg(QDir::toNativeSeparators(source), file.errorString()));
    const QByteArray bytes = file.readAll();
    TListInput input;
    if (IsPlaylistFile(standardInput ? QString() : source, bytes)) {
        input.Lines = M3uTrackNames(bytes);
        if (!standardInput)
            input.Name = QFileInfo(source).completeBaseName();
    } else {
        // A plain list is decoded and split on line feeds.
        input.Lines = DecodeStoredText(bytes).split(QLatin1Char('\n'));
    }
    // A carriage return left by CRLF line endings is removed from each line.
    for (QString& line : input.Lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // Blank and whitespace-only lines are dropped, so every remaining line is one search and
    // counts in the totals.
    input.Lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
    return input;
}

// Shows the run as progress lines and queues what it finds.
class TTerminalHost final : public IMultiSearchHost {
public:
    TTerminalHost(const QStringList& lines, const TMultiSearchPlan& plan) : FLines(lines), FPlan(plan) {}

    TMultiSearchJob StartRun() override {
        TMultiSearchJob job;
        job.Lines = FLines;
        job.Folder = FPlan.Folder;
        job.PlaylistPath = FPlan.PlaylistPath;
        job.UniquePlaylist = FPlan.UniquePlaylist;
        return job;
    }

    void SetLineStatus(int line, const QString& status) override {
        if (status == kLineSearching)
            return;
        CliPrint(QStringLiteral("[%1/%2] %3: %4")
                     .arg(line + 1)
                     .arg(FLines.size())
                     .arg(Visible(FLines[line]), status));
        // Lines not found are collected for the summary printed after the run.
        if (status == kLineNotFound)
            NotFound << FLines[line];
    }

    // A task is collected only when queueing returned an entry and TrackTask finds a task for the
    // track; the entry is passed back unchanged.
    std::optional<QString> AddFoundTrack(TVKAudio& track, int number) override {
        auto entry = QueueMultiSearchTrack(FPlan, track, number);
        if (entry)
            if (auto task = TrackTask(&track))
                Tasks.push_back(task);
        return entry;
    }

    // The result is kept for the summary in Run.
    void EndRun(const TMultiSearchResult& result) override { Result = result; }

    QStringList NotFound;
    std::vector<std::shared_ptr<TDLInfo>> Tasks;
    TMultiSearchResult Result;

private:
    QStringList FLines;
    TMultiSearchPlan FPlan;
};

int Run(TCliContext& ctx) {
    QStringList args = ctx.Args;
    const QString name = TakeOption(args, QStringLiteral("--name"));
    // Numbering and the m3u playlist are on unless switched off.
    const bool numbers = !TakeFlag(args, QStringLiteral("--no-numbers"));
    const bool playlist = !TakeFlag(args, QStringLiteral("--no-m3u"));
    TOptions& options = AppOptions();
    // For this run only; the settings file is not changed.
    if (TakeFlag(args, QStringLiteral("--auto")))
        options.AutoBitrate = true;
    const QString email = TakeOption(args, QStringLiteral("--login"));
    ExpectWords(args, 1, 1);
    const TListInput input = ReadList(args.first());
    if (input.Lines.isEmpty())
        throw ECliUsage(QStringLiteral("в списке нет ни одной строки"));

    TVKApi api;
    LogInToSite(api, ctx, email);
    api.OnBitrateBefore = DefaultBitrateBefore;
    api.OnBitrateGet = DefaultBitrateGet;
    api.OnBitrateAfter = DefaultBitrateAfter;
    OpenQueue();
    const TMultiSearchPlan plan =
        PlanMultiSearch(options.AudioPath, name.isEmpty() ? input.Name : name, numbers, playlist);
    TTerminalHost host(input.Lines, plan);
    // The host lives on Run's stack, so the pointer is set before the search starts and cleared
    // right after it ends.
    api.MultiSearchHost = &host;

    QEventLoop loop;
    bool interrupted = false;
    // The end of the multi-search quits the loop.
    api.OnAfterSearch = [&] { loop.quit(); };
    {
        // The watcher lives only in this block: Ctrl-C during the search sets interrupted and
        // terminates the search thread, if there is one.
        TSignalWatcher watcher(TSignalWatcher::EndSignals());
        watcher.OnSignal = [&](int) {
            interrupted = true;
            if (api.FMultiSearchThread)
                api.FMultiSearchThread->Terminate();
        };
        StartMultiSearch(api);
        // The loop is only entered while a search thread exists.
        if (api.FMultiSearchThread)
            loop.exec();
    }
    api.MultiSearchHost = nullptr;

    const TMultiSearchResult& result = host.Result;
    for (const QString& line : host.NotFound)
        CliPrint(QStringLiteral("Не найдено: %1").arg(Visible(line)));
    // The not-found count is derived: 10 lines with 7 found prints "Найдено: 7 из 10, не найдено:
    // 3."
    CliPrint(QStringLiteral("Найдено: %1 из %2, не найдено: %3.")
                 .arg(result.Found)
                 .arg(input.Lines.size())
                 .arg(input.Lines.size() - result.Found));
    if (!result.PlaylistPath.isEmpty())
        CliPrint(QStringLiteral("Плейлист: %1").arg(QDir::toNativeSeparators(result.PlaylistPath)));
    if (!result.Error.isEmpty())
        CliError(result.Error);

    int code = ecOk;
    // After an interruption nothing is downloaded, but the queue is still closed below.
    if (interrupted)
        CliError(QStringLiteral("Поиск прерван."));
    else
        code = RunQueue(host.Tasks);
    if (!CloseQueue())
        return ecFailure;
    // Any line not found, a reported error or an interruption makes the run fail, even when every
    // download succeeded.
    if (interrupted || result.Found < input.Lines.size() || !result.Error.isEmpty())
        return ecFailure;
    return code;
}

[[maybe_unused]] const bool registered = RegisterCliCommand({
    QStringLiteral("multisearch"),
    QStringLiteral("найти и скачать список песен в одну папку, с номерами и плейлистом m3u"),
    QStringLiteral("multisearch ФАЙЛ|- [--name НАЗВАНИЕ] [--no-numbers] [--no-m3u] [--auto] [--login АДРЕС]"),
    &Run,
    [](const QStringList&) { return true; },
});

} // namespace
} // namespace sonaris::cli
