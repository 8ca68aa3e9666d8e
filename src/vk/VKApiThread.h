#pragma once

#include "core/WorkerThread.h"

#include <QString>
#include <memory>

namespace sonaris {

class TVKApi;
struct TVKSession;

// The audio search or list worker. Started by TVKApi::StartAudioSearch; deletes
// itself when done. Fires OnBeforeSearch at its start and, after clearing the
// owner's FSearchThread, OnAfterSearch at its end (both on the user-interface
// thread), whatever way it ends.
class TVKApiThread final : public TWorkerThread {
public:
    // continuePaging false fetches a single page.
    TVKApiThread(TVKApi& owner, bool continuePaging);

    bool ContinuePaging() const { return FContinuePaging; }

protected:
    void Execute() override;

private:
    void SearchLoop();
    void ListLoop();

    std::shared_ptr<TVKSession> FSession; // outlives the owner while the worker runs
    bool FContinuePaging;
    QString FQuery; // the owner's FQuery when the worker was made
};

} // namespace sonaris
