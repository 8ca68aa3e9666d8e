// "search QUERY [--one-page] [--json] [--login EMAIL]": searches the site's
// audio like the main window does and prints the grouped tracks. A pasted
// audio list address reads that list instead.
#include "catalogue/VKAudio.h"
#include "cli/CliCommand.h"
#include "cli/CliSiteLogin.h"
#include "vk/VKApi.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sonaris::cli {
namespace {

// Builds one object per grouped track. "files" holds the number of uploads. "uploads" lists each
// upload's artist, title, address and duration, in index order from 0 to FileCount()-1.
QJsonObject TrackJson(const TVKAudio& track) {
    QJsonArray files;
    for (int i = 0; i < track.FileCount(); ++i) {
        const TVKAudioFile& file = track.File(i);
        files.append(QJsonObject{
            {QStringLiteral("artist"), file.Artist()},
            {QStringLiteral("title"), file.Title()},
            {QStringLiteral("url"), file.URL()},
            {QStringLiteral("duration"), file.Duration()},
        });
    }
    return QJsonObject{
        {QStringLiteral("artist"), track.Artist()},       {QStringLiteral("title"), track.Title()},
        {QStringLiteral("files"), track.FileCount()},     {QStringLiteral("duration"), track.DurationText()},
        {QStringLiteral("bitrate"), track.BitrateText()}, {QStringLiteral("uploads"), files},
    };
}

// Flags and the --login option are taken out first, so only the remaining words form the query.
// For example, "search --json foo bar" searches "foo bar". A query that is empty or all spaces is
// a usage error.
int Run(TCliContext& ctx) {
    QStringList args = ctx.Args;
    const bool onePage = TakeFlag(args, QStringLiteral("--one-page"));
    const bool json = TakeFlag(args, QStringLiteral("--json"));
    const QString email = TakeOption(args, QStringLiteral("--login"));
    ExpectWords(args, 1, -1);
    const QString query = args.join(QLatin1Char(' ')).trimmed();
    if (query.isEmpty()) {
        throw ECliUsage(QStringLiteral("пустой запрос"));
    }

    TVKApi api;
    LogInToSite(api, ctx, email);
    // The search runs on its own thread, and this local loop blocks until OnAfterSearch quits it.
    // Status texts go to the error stream, so standard output carries only results.
    QEventLoop loop;
    api.OnStatusText = [](const QString& text) { CliError(Visible(text)); };
    api.OnAfterSearch = [&] { loop.quit(); };
    api.StartAudioSearch(query, !onePage);
    // When StartAudioSearch starts no thread, exec is skipped. Otherwise the loop would wait for a
    // quit that never comes.
    if (api.SearchThread()) {
        loop.exec();
    }
    // Tracks of a last page that was not shown yet get their texts too.
    api.OnStatusText = nullptr;
    api.UpdateAudioResults();

    if (json) {
        QJsonArray tracks;
        for (int i = 0; i < api.TrackCount(); ++i) {
            tracks.append(TrackJson(*api.TrackAt(i)));
        }
        // The trim drops the newline that toJson ends its indented output with.
        CliPrint(QString::fromUtf8(QJsonDocument(tracks).toJson(QJsonDocument::Indented)).trimmed());
    } else {
        for (int i = 0; i < api.TrackCount(); ++i) {
            const TVKAudio& track = *api.TrackAt(i);
            // Prints one tab-separated line per track: artist, title, upload count, duration,
            // bitrate.
            CliPrint(QStringLiteral("%1\t%2\t%3\t%4\t%5")
                         .arg(Visible(track.Artist()), Visible(track.Title()),
                              QString::number(track.FileCount()), track.DurationText(), track.BitrateText()));
        }
    }
    // Finding nothing still returns ecOk; only a note goes to the error stream.
    if (api.TrackCount() == 0) {
        CliError(QStringLiteral("По запросу \"%1\" ничего не найдено.").arg(query));
    }
    return ecOk;
}

[[maybe_unused]] const bool registered = RegisterCliCommand({
    QStringLiteral("search"),
    QStringLiteral("найти музыку на сайте: исполнитель, название, файлов, время, битрейт"),
    QStringLiteral("search ЗАПРОС [--one-page] [--json] [--login АДРЕС]"),
    &Run,
});

} // namespace
} // namespace sonaris::cli
