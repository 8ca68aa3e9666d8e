// "get QUERY [--bitrate N] [--files N] [--auto]": searches, takes the first
// track, probes its files, chooses one and downloads it into AudioPath.
#include "catalogue/VKAudio.h"
#include "cli/CliCommand.h"
#include "cli/CliSiteLogin.h"
#include "cli/QueueRunner.h"
#include "core/Options.h"
#include "downloads/TrackDownload.h"
#include "vk/VKApi.h"

#include <QEventLoop>

namespace sonaris::cli {
namespace {

// Reads the option as an integer of at least minimum, or returns fallback when it is absent or
// empty; e.g. "--files 3" gives 3, while "--bitrate 0" with minimum 1 or "--bitrate abc" throws a
// usage error.
int TakeNumber(QStringList& args, const QString& name, int minimum, int fallback) {
    const QString text = TakeOption(args, name);
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < minimum)
        throw ECliUsage(QStringLiteral("%1 ждёт целое число от %2").arg(name).arg(minimum));
    return value;
}

int Run(TCliContext& ctx) {
    QStringList args = ctx.Args;
    TOptions& options = AppOptions();
    // For this run only; the settings file is not changed.
    options.NeedBitrate = TakeNumber(args, QStringLiteral("--bitrate"), 1, options.NeedBitrate);
    options.BitrateFileCount = TakeNumber(args, QStringLiteral("--files"), 1, options.BitrateFileCount);
    // --auto can only switch automatic choice on; without it the saved value stands.
    if (TakeFlag(args, QStringLiteral("--auto")))
        options.AutoBitrate = true;
    const QString email = TakeOption(args, QStringLiteral("--login"));
    ExpectWords(args, 1, -1);
    // All remaining words form the query, so "get a b c" searches for "a b c".
    const QString query = args.join(QLatin1Char(' '));

    TVKApi api;
    QEventLoop loop;
    // The handler is set before the search starts, so the end of the search quits the loop below.
    api.OnAfterSearch = [&] { loop.quit(); };
    LogInToSite(api, ctx, email);
    api.StartAudioSearch(query, false);
    // The loop is only entered while a search thread exists.
    if (api.SearchThread())
        loop.exec();
    if (api.TrackCount() == 0) {
        CliError(QStringLiteral("Ничего не найдено: %1").arg(query));
        return ecFailure;
    }
    // Only the first result is used.
    TVKAudio* track = api.TrackAt(0);
    // The default bitrate events decide which of the track's files is taken.
    UseDefaultBitrateEvents(*track);
    CliPrint(QStringLiteral("%1 - %2 (файлов: %3)")
                 .arg(Visible(track->Artist()), Visible(track->Title()))
                 .arg(track->FileCount()));

    OpenQueue();
    const auto task = QueueTrackDownload(track, true);
    // Without a task the queue is still closed; the result of closing is ignored because the run
    // fails anyway.
    if (!task) {
        (void)CloseQueue();
        return ecFailure;
    }
    const int code = RunQueue({task});
    // A failed close turns any result of the run into ecFailure.
    return CloseQueue() ? code : ecFailure;
}

[[maybe_unused]] const bool registered =
    RegisterCliCommand({QStringLiteral("get"),
                        QStringLiteral("найти трек, выбрать файл по битрейту и скачать его в папку музыки"),
                        QStringLiteral("get ЗАПРОС [--bitrate N] [--files N] [--auto] [--login EMAIL]"), &Run,
                        [](const QStringList&) { return true; }});

} // namespace
} // namespace sonaris::cli
