/*
 * Runs the site's video search on a worker thread, page after page, through the shared session.
 * The worker holds the session by shared_ptr, so the session stays alive if the client goes away.
 * It reaches the client only through OnUi. After each page that adds results it refreshes the
 * shown results, and at the end it releases the owner's reference to itself.
 */
#include "vk/VKVideoSearchThread.h"

#include "vk/VKApi.h"
#include "vk/VKSession.h"

#include <exception>

namespace sonaris {

TVKVideoSearchThread::TVKVideoSearchThread(TVKApi& owner, bool continuePaging)
    : FSession(owner.FSession), FContinuePaging(continuePaging), FQuery(owner.FQuery) {}

void TVKVideoSearchThread::Execute() {
    // Resetting the counter makes the first request page 0; each later page number is the count
    // fetched so far.
    FSession->VideoPagesFetched.store(0);
    FSession->OnUi([](TVKApi& api) {
        if (api.OnBeforeSearch)
            api.OnBeforeSearch();
    });
    try {
        for (;;) {
            const bool ok = FSession->SearchVideoPage(FQuery, FSession->VideoPagesFetched.load());
            // The counter is checked after the fetch. When the eleventh page is counted, or a page
            // adds nothing, the loop breaks before UpdateVideoResults runs for that page.
            if (!ok || FSession->VideoPagesFetched.load() >= 11 || Terminated())
                break;
            FSession->OnUi([](TVKApi& api) { api.UpdateVideoResults(); });
            if (!FContinuePaging)
                break;
        }
    } catch (const std::exception&) {
        // A title that could not be decoded ends the search; what it found before stays.
    }
    FSession->OnUi([this](TVKApi& api) {
        // The field is cleared only if it still points to this worker, since a newer search may
        // have replaced it.
        if (api.FVideoSearchThread.data() == this)
            api.FVideoSearchThread = nullptr;
        if (api.OnAfterSearch)
            api.OnAfterSearch();
    });
}

} // namespace sonaris
