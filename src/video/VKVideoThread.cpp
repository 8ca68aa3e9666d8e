/*
 * Runs a video search on a worker thread. It fetches result pages of the chosen source one after
 * another and parses each with that source's parser. It then appends the videos to VideoResults
 * and raises the search events on the user-interface thread. Pages keep coming until a parser
 * cannot read a page count, the count is passed, or the thread is told to stop.
 */
#include "video/VKVideoThread.h"

#include "core/Errors.h"
#include "core/UiBridge.h"
#include "net/HttpClient.h"
#include "video/VideoParsers.h"
#include "video/VideoRequests.h"
#include "video/VideoResults.h"

namespace sonaris {

TVKVideoThread::TVKVideoThread(const QString& query, TVideoSource source, const QString& downloadFolder,
                               TVideoSearchEvents events)
    : FQuery(query), FSource(source), FDownloadFolder(downloadFolder), FEvents(std::move(events)) {}

// Every event is optional, and RunOnUi is given only one that is set.
void TVKVideoThread::OnUi(const std::function<void()>& fn) const {
    if (fn)
        UiBridge().RunOnUi(fn);
}

QByteArray TVKVideoThread::FetchPage(int page) const {
    const QString url = VideoSearchAddress(FSource, FQuery, page);
    // A new client is made for every page fetched.
    auto http = CreateHttpClient(true);
    if (FSource == vsMailRu) {
        // The service is asked for its plain page.
        http->SetDecodeBodies(false);
        http->AddCustomHeader(QStringLiteral("Accept-Encoding"), QStringLiteral("deflate"));
    }
    // Three attempts in all, each following the last at once. After the third failure an empty
    // body is returned and handed to the parser as if it were a page.
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            return http->Get(url).Body;
        } catch (const ESonarisError&) {
            // Another attempt follows at once.
        }
    }
    return QByteArray();
}

void TVKVideoThread::Execute() {
    OnUi(FEvents.OnBeforeSearch);
    FPagesFetched = 0;
    for (;;) {
        const QByteArray body = FetchPage(FPagesFetched);
        TVideoPage page;
        switch (FSource) {
        case vsYouTube:
            page = ParseYouTubeFeed(body);
            break;
        case vsRuTube:
            page = ParseRuTubePage(body);
            break;
        case vsRedTube:
            page = ParseRedTubePage(body, FDownloadFolder);
            break;
        case vsMailRu:
            page = ParseMailRuPage(body, FDownloadFolder);
            break;
        // Nothing is parsed for this source, and the default page is used.
        case vsVKontakte:
            break;
        }
        // The total is taken from the page just fetched, so each page can change it.
        FPagesTotal = page.PagesTotal;
        ++FPagesFetched;
        VideoResults().Append(std::move(page.Videos));
        OnUi(FEvents.OnShowNewVideos);
        // Without a page count read from the page, there is no way to tell whether more pages
        // exist, so the search ends after this one.
        if (!page.PagesTotalRead)
            break;
        const int total = FPagesTotal, fetched = FPagesFetched;
        if (FEvents.OnProgress)
            OnUi([&] {
                FEvents.OnProgress(total, fetched,
                                   QStringLiteral("Загружено страниц [%1] из [%2]").arg(fetched).arg(total));
            });
        // Pages are numbered from 0. Example: with a total of 3, the loop stops once fetched
        // reaches 4, after pages 0 to 3.
        if (total < fetched || Terminated())
            break;
    }
    if (FEvents.OnAfterSearch)
        OnUi([&] { FEvents.OnAfterSearch(QStringLiteral("Поиск по запросу \"%1\" завершен.").arg(FQuery)); });
}

} // namespace sonaris
