/*
 * Tracks the bytes received and a smoothed transfer rate, and formats the remaining time and the
 * speed for the progress text. Start must come before the Progress calls, each of which moves the
 * rate using the bytes and time since the previous rate update.
 */
#include "update/SpeedMeter.h"

#include "core/FileHelpers.h"

#include <cmath>

namespace sonaris {

void TSpeedMeter::Start(std::int64_t nowMs, std::int64_t total) {
    FLastSpeedTime = nowMs;
    FLastSpeedBytes = 0;
    FSpeed = 0;
    FReceived = 0;
    FTotal = total;
}

void TSpeedMeter::Progress(std::int64_t nowMs, std::int64_t received) {
    FReceived = received;
    const std::int64_t t = nowMs - FLastSpeedTime;
    // Two reports within the same millisecond only update the byte count. The rate waits for time
    // to pass, which also avoids dividing by zero.
    if (t <= 0)
        return;
    FSpeed = (9 * FSpeed + double(received - FLastSpeedBytes) / double(t)) / 10;
    FLastSpeedBytes = received;
    FLastSpeedTime = nowMs;
}

std::int64_t TSpeedMeter::Speed() const {
    // The default rounding mode takes a half to the even neighbour.
    return std::int64_t(std::nearbyint(FSpeed));
}

QString TSpeedMeter::RemainingTime() const {
    const std::int64_t speed = Speed();
    if (speed <= 0)
        return {};
    // Example: 1,000,000 bytes left at 100 bytes/ms is 10,000 ms, which rounds to 10 seconds. If
    // more has been received than the total, 0 is left.
    const double ms = double(std::max<std::int64_t>(0, FTotal - FReceived)) / double(speed);
    return SecondsToTime(qint64(std::nearbyint(ms / 1000)));
}

QString TSpeedMeter::StatusText() const {
    // The speed is in bytes per millisecond, so ×1000/1024 gives kilobytes per second: 50 bytes/ms
    // shows as 48.8 kb/s.
    const double kilobytes = double(Speed()) * 1000 / 1024;
    return QStringLiteral("Осталось ") + RemainingTime() + QStringLiteral(" при ") +
           QStringLiteral("%1 kb/s").arg(kilobytes, 0, 'f', 1);
}

} // namespace sonaris
