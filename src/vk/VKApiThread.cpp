#include "vk/VKApiThread.h"

#include "vk/VKApi.h"
#include "vk/VKSession.h"

#include <exception>

namespace sonaris {

TVKApiThread::TVKApiThread(TVKApi& owner, bool continuePaging)
    : FSession(owner.FSession), FContinuePaging(continuePaging), FQuery(owner.FQuery) {}

void TVKApiThread::Execute() {
    FSession->PagesFetched.store(0);
    FSession->EntriesFound.store(0);
    FSession->OnUi([](TVKApi& api) {
        if (api.OnBeforeSearch) {
            api.OnBeforeSearch();
        }
    });
    try {
        if (TVKApi::IsAudioListAddress(FQuery)) {
            ListLoop();
        } else {
            SearchLoop();
        }
    } catch (const std::exception&) {
        // A page the parser could not read ends the search; what it found before stays.
    }
    FSession->OnUi([this](TVKApi& api) {
        if (api.FSearchThread.data() == this) {
            api.FSearchThread = nullptr;
        }
        if (api.OnAfterSearch) {
            api.OnAfterSearch();
        }
    });
}

void TVKApiThread::SearchLoop() {
    for (;;) {
        const bool ok = FSession->SearchAudioPage(FQuery, FSession->PagesFetched.load());
        if (!ok || Terminated() || FSession->PagesFetched.load() > 10) {
            return;
        }
        FSession->OnUi([](TVKApi& api) { api.UpdateAudioResults(); });
        if (!FContinuePaging) {
            return;
        }
    }
}

void TVKApiThread::ListLoop() {
    // A list ends at a page that brings nothing new (a server repeating its
    // pages would otherwise be paged forever), and at the latest after this
    // many pages of 100 entries; the stop button ends a long one earlier.
    constexpr int kMaxListPages = 1000;
    QSet<QString> seen;
    for (int page = 0; page < kMaxListPages; ++page) {
        const QString address = FQuery + QStringLiteral("&offset=") +
                                QString::number(qint64(FSession->PagesFetched.load()) * 100);
        if (!FSession->ListUserAudioPage(address, &seen)) {
            return;
        }
        FSession->OnUi([](TVKApi& api) { api.UpdateAudioResults(); });
        if (!FContinuePaging || Terminated()) {
            return;
        }
    }
}

} // namespace sonaris
