#pragma once

#include "core/WorkerThread.h"

#include <QString>
#include <memory>

namespace sonaris {

class TVKApi;
struct TVKSession;

// The site's video search worker, started by TVKApi::StartVideoSearch; deletes
// itself when done. Fires OnBeforeSearch at its start and, after clearing the
// owner's FVideoSearchThread, OnAfterSearch at its end (both on the
// user-interface thread), whatever way it ends. At most 11 pages are asked for.
class TVKVideoSearchThread final : public TWorkerThread {
public:
    TVKVideoSearchThread(TVKApi& owner, bool continuePaging);

protected:
    void Execute() override;

private:
    std::shared_ptr<TVKSession> FSession;
    bool FContinuePaging;
    QString FQuery;
};

} // namespace sonaris
