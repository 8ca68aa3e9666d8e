// The site's video: search, the rows of new results, single video pages.
#include "core/Errors.h"
#include "core/ServiceHosts.h"
#include "core/WebEncoders.h"
#include "net/BodyText.h"
#include "video/VideoFile.h"
#include "vk/VKApi.h"
#include "vk/VKParsers.h"
#include "vk/VKSession.h"
#include "vk/VKVideoSearchThread.h"

namespace sonaris {

void TVKApi::StartVideoSearch(const QString& query, bool continuePaging) {
    FQuery = query;
    // FQuery is stored even when the login check fails; the worker copies it when it is built.
    if (!EnsureLoggedIn())
        return;
    // The worker deletes itself when it finishes and clears FVideoSearchThread only if that field
    // still points to it.
    auto* worker = new TVKVideoSearchThread(*this, continuePaging);
    FVideoSearchThread = worker;
    worker->start();
}

bool TVKApi::SearchVideoPage(const QString& query, int page) {
    return FSession->SearchVideoPage(query, page);
}

bool TVKSession::SearchVideoPage(const QString& query, int page) {
    // The brackets go unencoded here, as the site's own video search sends them.
    const QString form = QStringLiteral("c[q]=") + UrlEncode(query.toUtf8()) +
                         QStringLiteral("&c[section]=video&sort=0&offset=") +
                         QString::number(qint64(page) * 100);
    // The whole pre-joined form goes in as one element; the offset is page × 100, so page 2 sends
    // offset=200.
    const QString answer = PostSearch({form});
    VideoPagesFetched.fetch_add(1);

    // parsed is not const, so its videos can be moved out on the user-interface thread.
    TVKVideoSearchPage parsed = ParseVideoSearchPage(answer, ServiceHosts().Host(hkVKSite));
    const bool added = !parsed.Videos.empty();
    if (added) {
        OnUi([&](TVKApi& api) {
            for (auto& video : parsed.Videos)
                api.FVideos.push_back(std::move(video));
        });
    }
    // Videos parsed before a malformed title have already been handed over when this throws.
    if (!parsed.Error.isEmpty())
        throw ESonarisError(parsed.Error);
    return added;
}

void TVKApi::UpdateVideoResults() {
    if (OnVideoBeginUpdate)
        OnVideoBeginUpdate();
    // FVideosShown is the index of the first video not yet shown; with 100 shown and 150 stored,
    // nodes 100 to 149 are added.
    for (std::size_t i = std::size_t(FVideosShown); i < FVideos.size(); ++i)
        if (OnVideoAddNode)
            OnVideoAddNode(FVideos[i].get());
    FVideosShown = int(FVideos.size());
    if (OnVideoEndUpdate)
        OnVideoEndUpdate();
    const int pages = FVideoPagesFetched.load();
    // Below 10 pages the bar runs to 1000 in steps of 100 per page, so 4 pages put it at 400; from
    // 10 pages on, the progress is left untouched.
    if (pages < 10) {
        if (OnProgressMaximum)
            OnProgressMaximum(1000);
        if (OnProgressPosition)
            OnProgressPosition(pages * 100);
    }
    if (OnStatusText)
        OnStatusText(QStringLiteral("По запросу \"") + FQuery + QStringLiteral("\" обработано ") +
                     QString::number(qint64(pages) * 100) + QStringLiteral(" видеозаписей."));
}

FullLinkRes TVKApi::ResolveVideoPage(const QString& address) {
    EnsureLoggedIn();
    THttpResponse answer;
    QString text;
    // No retry status is shown for a single page.
    if (FSession->Attempt3([&](THttpClient& http) { return http.Get(address); }, answer, false)) {
        FVideoPagesFetched.fetch_add(1);
        text = DecodeByByteOrderMark(answer.Body);
    }
    // This drops any custom header, such as one left by a search post, before later requests.
    FSession->WithHttp([](THttpClient& http) { http.ClearCustomHeaders(); });
    return ParseVideoPage(text, ServiceHosts().Host(hkVKDomain));
}

void TVKApi::ClearVideoResults() {
    // The videos move into a local vector and are destroyed when the method returns, which leaves
    // FVideos empty.
    std::vector<std::unique_ptr<TVideoFile>> gone;
    gone.swap(FVideos);
    FVideosShown = 0;
}

} // namespace sonaris
