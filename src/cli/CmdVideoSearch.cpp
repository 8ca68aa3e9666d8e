// "video-search [--site vk|youtube|rutube|redtube|mailru] QUERY [--json]
// [--one-page] [--login EMAIL]": searches video like the main window's video
// modes and prints the results.
#include "cli/CliCommand.h"
#include "cli/CliSiteLogin.h"
#include "core/Options.h"
#include "video/VKVideoThread.h"
#include "video/VideoFile.h"
#include "video/VideoResults.h"
#include "vk/VKApi.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace sonaris::cli {
namespace {

// Site names are indexed by TVideoSource value, with vk last at vsVKontakte. Both the --site
// lookup in Run and the "source" field of VideoJson depend on this order.
const char* const kSites[] = {"youtube", "rutube", "redtube", "mailru", "vk"}; // by TVideoSource

// Copies the video's fields unchanged, except "source", which becomes the site name from kSites.
QJsonObject VideoJson(const TVideoFile& v) {
    return QJsonObject{
        {QStringLiteral("source"), QString::fromLatin1(kSites[v.Source])},
        {QStringLiteral("title"), v.Title},
        {QStringLiteral("duration"), v.Duration},
        {QStringLiteral("size"), v.SizeText},
        {QStringLiteral("id"), v.ID},
        {QStringLiteral("thumbnail"), v.ThumbnailURL},
        {QStringLiteral("file"), v.FileURL},
        {QStringLiteral("page"), v.PageURL},
        {QStringLiteral("queued"), v.Queued},
    };
}

// The site's own video search; the results stay with the client.
std::vector<const TVideoFile*> SearchSite(TVKApi& api, const TCliContext& ctx, const QString& email,
                                          const QString& query, bool onePage) {
    // Logs in, starts the search thread and blocks in a local loop until OnAfterSearch quits it.
    // The loop is skipped when no thread was started. The returned pointers point into
    // api.Videos(), so they are only usable while api lives.
    LogInToSite(api, ctx, email);
    QEventLoop loop;
    api.OnStatusText = [](const QString& text) { CliError(Visible(text)); };
    api.OnAfterSearch = [&] { loop.quit(); };
    api.StartVideoSearch(query, !onePage);
    if (api.FVideoSearchThread)
        loop.exec();
    std::vector<const TVideoFile*> videos;
    for (const auto& video : api.Videos())
        videos.push_back(video.get());
    return videos;
}

// A TVKVideoThread searches the other sites and reports through events. With onePage, the first
// batch of new videos terminates the thread. OnAfterSearch prints the final status and quits the
// loop. The results are the videos in the shared VideoResults that were not shown yet.
std::vector<const TVideoFile*> SearchService(TVideoSource source, const QString& query, bool onePage) {
    QEventLoop loop;
    // QPointer becomes null once the thread object is deleted, so OnShowNewVideos never calls
    // Terminate on a destroyed thread.
    QPointer<TVKVideoThread> search;
    TVideoSearchEvents events;
    events.OnShowNewVideos = [&] {
        if (onePage && search)
            search->Terminate();
    };
    events.OnProgress = [](int, int, const QString& status) { CliError(Visible(status)); };
    events.OnAfterSearch = [&](const QString& status) {
        CliError(Visible(status));
        loop.quit();
    };
    search = new TVKVideoThread(query, source, AppOptions().DefaultPath, std::move(events));
    search->start();
    // The loop is entered unconditionally; only the thread's OnAfterSearch ends it.
    loop.exec();
    std::vector<const TVideoFile*> videos;
    for (TVideoFile* video : VideoResults().TakeUnshown())
        videos.push_back(video);
    return videos;
}

int Run(TCliContext& ctx) {
    QStringList args = ctx.Args;
    const bool onePage = TakeFlag(args, QStringLiteral("--one-page"));
    const bool json = TakeFlag(args, QStringLiteral("--json"));
    const QString email = TakeOption(args, QStringLiteral("--login"));
    const QString site = TakeOption(args, QStringLiteral("--site"));
    ExpectWords(args, 1, -1);
    const QString query = args.join(QLatin1Char(' ')).trimmed();
    if (query.isEmpty())
        throw ECliUsage(QStringLiteral("пустой запрос"));
    // Without --site, the site's own search is used. A --site name is compared exactly with kSites
    // at indices 0 to vsVKontakte; for example, "rutube" gives 1. An unmatched name is a usage
    // error.
    int source = vsVKontakte;
    if (!site.isEmpty()) {
        source = -1;
        for (int i = 0; i <= vsVKontakte; ++i)
            if (site == QString::fromLatin1(kSites[i]))
                source = i;
        if (source < 0)
            throw ECliUsage(
                QStringLiteral("неизвестный сайт \"%1\": vk, youtube, rutube, redtube или mailru").arg(site));
    }

    // The client is created here even for other sites, so it outlives any pointers that SearchSite
    // returns into it.
    TVKApi api;
    const std::vector<const TVideoFile*> videos =
        source == vsVKontakte ? SearchSite(api, ctx, email, query, onePage)
                              : SearchService(static_cast<TVideoSource>(source), query, onePage);
    if (json) {
        QJsonArray list;
        for (const TVideoFile* v : videos)
            list.append(VideoJson(*v));
        CliPrint(QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Indented)).trimmed());
    } else {
        // Each line holds the title, duration and size text, then the file address, or the page
        // address when the file address is empty.
        for (const TVideoFile* v : videos)
            CliPrint(QStringLiteral("%1\t%2\t%3\t%4")
                         .arg(Visible(v->Title), v->Duration, v->SizeText,
                              v->FileURL.isEmpty() ? v->PageURL : v->FileURL));
    }
    // An empty result still returns ecOk, with a note on the error stream.
    if (videos.empty())
        CliError(QStringLiteral("По запросу \"%1\" видео не найдено.").arg(query));
    return ecOk;
}

[[maybe_unused]] const bool registered = RegisterCliCommand({
    QStringLiteral("video-search"),
    QStringLiteral(
        "найти видео на сайте или на YouTube, RuTube, RedTube, Mail.Ru: название, время, размер, адрес"),
    QStringLiteral("video-search [--site vk|youtube|rutube|redtube|mailru] ЗАПРОС [--json] [--one-page] "
                   "[--login АДРЕС]"),
    &Run,
});

} // namespace
} // namespace sonaris::cli
