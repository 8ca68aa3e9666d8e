#pragma once

#include "standin/StandIn.h"

#include <mutex>

namespace sonaris::standin {

// The effects of every fault that matched one request.
struct TPlan {
    int DelayMs = 0;
    std::int64_t BytesPerSecond = 0;
    int ChunkDelayMs = 0;
    std::int64_t CutAfterBytes = -1;
    int Status = 0;
    bool IgnoreRange = false;
    bool NoContentLength = false;
    TBodyEncoding Encoding = TBodyEncoding::None;
    QString RedirectTo;
    int RedirectStatus = 302;
    QStringList SetCookies;
    QString RequireCookie;
    int ChangeBody = 0;
    bool IgnoreIfRange = false;
    QString LieRange;
    std::int64_t ClaimLength = 0;
};

// The faults a server was given, and the plan they make for each request.
// Any thread.
class TFaultBook {
public:
    void Add(const TFault& fault);
    void Clear();
    // Combines the faults matching the request (the first one setting an
    // effect wins it) and counts the request against each one's Times.
    TPlan PlanFor(const TRecordedRequest& request);

private:
    std::mutex FLock;
    std::vector<TFault> FFaults;
};

} // namespace sonaris::standin
