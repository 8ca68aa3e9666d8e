/*
 * Keeps a mutex-guarded list of faults and folds every fault matching a request into one TPlan.
 * Add and Clear edit the list; PlanFor walks it in the order faults were added, and each effect
 * goes to the first matching fault that sets it. SetCookies is the exception: it gathers the
 * cookies of all matches. Each match also spends one of the fault's Times, and a fault is dropped
 * once they run out.
 */
#include "standin/FaultPlan.h"

namespace sonaris::standin {

void TFaultBook::Add(const TFault& fault) {
    std::lock_guard lock(FLock);
    FFaults.push_back(fault);
}

void TFaultBook::Clear() {
    std::lock_guard lock(FLock);
    FFaults.clear();
}

// Example: fault A (DelayMs 100, Times 1) and then fault B (DelayMs 500, Status 503) both match.
// The plan gets DelayMs 100 from A and Status 503 from B, and A is erased. The next request gets
// DelayMs 500.
TPlan TFaultBook::PlanFor(const TRecordedRequest& r) {
    TPlan plan;
    std::lock_guard lock(FLock);
    // One flag per effect slot; the slots in use are 0 through 13.
    bool first[16];
    std::fill(std::begin(first), std::end(first), true);
    // The first matching fault that sets an effect wins it.
    auto take = [&](int slot, bool has) {
        if (!has || !first[slot])
            return false;
        first[slot] = false;
        return true;
    };
    for (auto it = FFaults.begin(); it != FFaults.end();) {
        TFault& f = *it;
        // An empty Host matches any host, and the comparison ignores case. PathPrefix is compared
        // case-sensitively, and an empty prefix matches every path.
        const bool hostOk = f.Host.isEmpty() || f.Host.compare(r.Host, Qt::CaseInsensitive) == 0;
        // A fault added with Times 0 never matches, and it is never erased either.
        if (!hostOk || !r.Path.startsWith(f.PathPrefix) || f.Times == 0) {
            ++it;
            continue;
        }
        if (take(0, f.DelayMs > 0))
            plan.DelayMs = f.DelayMs;
        if (take(1, f.BytesPerSecond > 0))
            plan.BytesPerSecond = f.BytesPerSecond;
        if (take(2, f.ChunkDelayMs > 0))
            plan.ChunkDelayMs = f.ChunkDelayMs;
        // Zero counts as set here, because it cuts before the first body byte; only the default -1
        // means no cut.
        if (take(3, f.CutAfterBytes >= 0))
            plan.CutAfterBytes = f.CutAfterBytes;
        if (take(4, f.Status > 0))
            plan.Status = f.Status;
        if (take(5, f.IgnoreRange))
            plan.IgnoreRange = true;
        if (take(6, f.NoContentLength))
            plan.NoContentLength = true;
        if (take(7, f.Encoding != TBodyEncoding::None))
            plan.Encoding = f.Encoding;
        if (take(8, !f.RedirectTo.isEmpty())) {
            plan.RedirectTo = f.RedirectTo;
            plan.RedirectStatus = f.RedirectStatus;
        }
        // Cookies are not a slot, so every matching fault adds its own.
        plan.SetCookies += f.SetCookies;
        if (take(9, !f.RequireCookie.isEmpty()))
            plan.RequireCookie = f.RequireCookie;
        if (take(10, f.ChangeBody != 0))
            plan.ChangeBody = f.ChangeBody & 0xff;
        if (take(11, f.IgnoreIfRange))
            plan.IgnoreIfRange = true;
        if (take(12, !f.LieRange.isEmpty()))
            plan.LieRange = f.LieRange;
        if (take(13, f.ClaimLength > 0))
            plan.ClaimLength = f.ClaimLength;
        // Times -1 is never counted down. Times 1 reaches 0 here, and erase hands back the next
        // fault to check.
        if (f.Times > 0 && --f.Times == 0) {
            it = FFaults.erase(it);
            continue;
        }
        ++it;
    }
    return plan;
}

} // namespace sonaris::standin
