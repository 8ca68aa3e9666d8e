#pragma once

#include "net/HttpClient.h"
#include "vk/VKTypes.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace sonaris {

class TVKApi;

// What the site client shares with its workers: the site's HTTP client and the
// page counters. A worker keeps it alive, so a client freed while a search runs
// leaves the worker nothing dangling; the worker reaches the client itself only
// on the user-interface thread, through OnUi, and only while it lives.
struct TVKSession {
    TVKSession();

    // User-interface thread only; null once the client is gone.
    TVKApi* Owner = nullptr;

    std::atomic<int> Total{0};
    std::atomic<int> PagesFetched{0};
    std::atomic<int> EntriesFound{0}; // entries the current search or list brought
    std::atomic<int> VideoPagesFetched{0};

    // Runs fn with the client on the user-interface thread and waits; nothing
    // when the client is gone.
    void OnUi(const std::function<void(TVKApi&)>& fn);

    // The site's HTTP client for one request at a time, from any thread.
    template <class F> auto WithHttp(F&& f) {
        std::lock_guard lock(FHttpLock);
        ApplyPendingProxy();
        return f(*FHttp);
    }
    // The proxy rule for the next request; never waits for a running one.
    void SetProxyRule(const TProxyRule& rule);
    // Marks the client's requests as the site's own script calls (once, however often asked).
    void AddRequestedWith();
    // Ends a running request at once and refuses further ones (the client is going away).
    void Close() { FHttp->Close(); }

    // One request with up to three attempts and no pause. With retryStatus,
    // the status line tells of every failed attempt. False when all failed.
    bool Attempt3(const std::function<THttpResponse(THttpClient&)>& request, THttpResponse& answer,
                  bool retryStatus);

    // Worker-side halves of the client's operations (any thread).
    QString PostSearch(const QStringList& form);
    bool SearchAudioPage(const QString& query, int page);
    // With `seen`, entries whose address is in it are left out and the others
    // added to it, so a list that repeats its pages ends.
    bool ListUserAudioPage(const QString& address, QSet<QString>* seen = nullptr);
    bool SearchVideoPage(const QString& query, int page);

private:
    // Hands the page's entries to the tracks on the user-interface thread.
    void AddEntries(const std::vector<TVKAudioEntry>& entries);
    // Under FHttpLock: hands a rule set by SetProxyRule to the client.
    void ApplyPendingProxy();

    std::mutex FHttpLock;
    std::unique_ptr<THttpClient> FHttp;
    std::mutex FProxyLock;
    std::optional<TProxyRule> FPendingProxy;
};

} // namespace sonaris
