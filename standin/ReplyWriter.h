#pragma once

#include "standin/FaultPlan.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <httplib.h>

namespace sonaris::standin {

// Puts a service's reply on the wire as the plan says: ranges (with
// If-Range), a changed file, a lying Content-Range, compression, no length,
// a claimed length longer than the body, a cut, stalls between chunks and a
// bandwidth limit.
class TReplyWriter {
public:
    // pause sleeps unless the server stops first (false then); stopping is
    // set while the server stops.
    TReplyWriter(std::function<bool(std::chrono::milliseconds)> pause, const std::atomic<bool>& stopping)
        : FPause(std::move(pause)), FStopping(stopping) {}

    void Write(const TRecordedRequest& record, const TPlan& plan, TReply& reply,
               httplib::Response& res) const;

private:
    bool Provide(const std::function<void(std::int64_t, char*, std::int64_t)>& body, const TPlan& plan,
                 std::int64_t length, std::int64_t offset, httplib::DataSink& sink) const;

    std::function<bool(std::chrono::milliseconds)> FPause;
    const std::atomic<bool>& FStopping;
};

} // namespace sonaris::standin
