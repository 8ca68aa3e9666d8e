/*
 * Runs the worker side of the site client: page requests on one shared HTTP client, and the
 * parsing and counting of their answers. Each request goes through WithHttp, which holds FHttpLock
 * and first applies any proxy rule queued by SetProxyRule under its own lock. PostSearch marks the
 * client with X-Requested-With, posts with up to three attempts, and then clears the custom
 * headers. SearchAudioPage and ListUserAudioPage parse the decoded answer, update the atomic
 * counters, and pass the entries to the user-interface thread through AddEntries and OnUi, which
 * does nothing once Owner is null.
 */
#include "vk/VKSession.h"

#include "core/Errors.h"
#include "core/ServiceHosts.h"
#include "core/UiBridge.h"
#include "core/WebEncoders.h"
#include "net/BodyText.h"
#include "vk/VKApi.h"
#include "vk/VKParsers.h"

namespace sonaris {

TVKSession::TVKSession() : FHttp(CreateSiteHttpClient()) {}

void TVKSession::OnUi(const std::function<void(TVKApi&)>& fn) {
    // The lambda captures fn by reference; this holds because, as the header says, OnUi waits for
    // the call to finish.
    UiBridge().RunOnUi([&] {
        if (Owner) {
            fn(*Owner);
        }
    });
}

bool TVKSession::Attempt3(const std::function<THttpResponse(THttpClient&)>& request, THttpResponse& answer,
                          bool retryStatus) {
    // Each attempt takes FHttpLock again, so requests from other threads can run between two
    // attempts.
    for (int attempt = 1; attempt <= 3; ++attempt) {
        try {
            answer = WithHttp(request);
            return true;
        } catch (const ESonarisError&) {
            // A failed attempt; the next one follows at once.
        }
        // A status line follows every failed attempt, including the last; if all three fail,
        // attempts 1, 2 and 3 are each reported.
        if (retryStatus) {
            OnUi([attempt](TVKApi& api) {
                if (api.OnStatusText) {
                    api.OnStatusText(api.RetryStatus(attempt));
                }
            });
        }
    }
    // After a total failure the caller gets an empty response and no partial answer from an
    // earlier attempt.
    answer = THttpResponse();
    return false;
}

void TVKSession::SetProxyRule(const TProxyRule& rule) {
    std::lock_guard lock(FProxyLock);
    FPendingProxy = rule;
}

void TVKSession::ApplyPendingProxy() {
    std::optional<TProxyRule> rule;
    {
        std::lock_guard lock(FProxyLock);
        // The swap takes the rule and empties FPendingProxy, so each rule is applied only once,
        // and the client is called outside FProxyLock, so SetProxyRule never waits on it.
        rule.swap(FPendingProxy);
    }
    if (rule)
        FHttp->ApplyProxyRule(*rule);
}

void TVKSession::AddRequestedWith() {
    WithHttp([](THttpClient& http) {
        // The case-insensitive check means that repeated calls still leave a single header.
        for (const auto& header : http.CustomHeaders()) {
            if (header.first.compare("X-Requested-With", Qt::CaseInsensitive) == 0) {
                return;
            }
        }
        http.AddCustomHeader(QStringLiteral("X-Requested-With"), QStringLiteral("XMLHttpRequest"));
    });
}

QString TVKSession::PostSearch(const QStringList& form) {
    const QString url = ServiceHosts().Root(hkVKSite) + QStringLiteral("/gsearch.php");
    AddRequestedWith();
    THttpResponse answer;
    const bool ok = Attempt3([&](THttpClient& http) { return http.PostForm(url, form); }, answer, true);
    // The headers are cleared even when every attempt failed, so later requests on the shared
    // client go out without the marker.
    WithHttp([](THttpClient& http) { http.ClearCustomHeaders(); });
    // On failure this returns an empty string; ParseSearchPage then finds no summary, and the
    // search page reports false.
    return ok ? DecodeByContentType(answer.Body, answer.Header("Content-Type")) : QString();
}

bool TVKSession::SearchAudioPage(const QString& query, int page) {
    // The field names arrive already percent-encoded. The offset is page × 100, so page 3 asks for
    // offset 300; qint64 keeps the product from overflowing int.
    const QStringList form{
        QStringLiteral("c%5Bq%5D=") + UrlEncode(query.toUtf8()),
        QStringLiteral("c%5Bsection%5D=audio&offset=") + QString::number(qint64(page) * 100),
    };
    const QString answer = PostSearch(form);
    // The counter rises even when the post failed.
    PagesFetched.fetch_add(1);

    const TVKSearchPage parsed = ParseSearchPage(answer, ServiceHosts().Host(hkVKDomain));
    if (!parsed.SummaryFound) {
        return false;
    }
    // Total and the rows parsed before a bad duration reach the user interface before the error is
    // thrown.
    Total.store(parsed.Total);
    AddEntries(parsed.Entries);
    if (!parsed.Error.isEmpty()) {
        throw ESonarisError(parsed.Error);
    }
    return !parsed.Entries.empty();
}

bool TVKSession::ListUserAudioPage(const QString& address, QSet<QString>* seen) {
    const QString url = CompleteListAddress(address);
    THttpResponse answer;
    QString text;
    // A failed fetch leaves text empty, which parses to no entries, so the method returns false.
    if (Attempt3([&](THttpClient& http) { return http.Get(url); }, answer, true)) {
        PagesFetched.fetch_add(1);
        text = RemoveLineBreaks(DecodeByByteOrderMark(answer.Body));
    }
    // The offset is read from the completed address, so an address without one compares as "0".
    TVKListPage page = ParseAudioListPage(text, ListAddressOffset(url));
    if (seen) {
        // An address already in seen leaves the set's size unchanged, and that entry is dropped. A
        // page that only repeats earlier addresses therefore ends up empty and stops the list.
        std::erase_if(page.Entries, [seen](const TVKAudioEntry& entry) {
            const qsizetype before = seen->size();
            seen->insert(entry.URL);
            return seen->size() == before;
        });
    }
    AddEntries(page.Entries);
    return !page.Entries.empty();
}

void TVKSession::AddEntries(const std::vector<TVKAudioEntry>& entries) {
    if (entries.empty()) {
        return;
    }
    EntriesFound.fetch_add(int(entries.size()));
    // Capturing entries by reference relies on OnUi waiting for the call.
    OnUi([&](TVKApi& api) {
        for (const TVKAudioEntry& entry : entries) {
            api.AddAudioEntry(entry);
        }
    });
}

} // namespace sonaris
