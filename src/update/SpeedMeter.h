#pragma once

#include <QString>
#include <cstdint>

namespace sonaris {

// The installer download's speed and remaining time. At every progress
// report the speed moves a tenth of the way to the rate since the last
// report: speed := (9 × speed + bytes / ms) / 10.
class TSpeedMeter {
public:
    // The transfer begins at nowMs with total bytes to come.
    void Start(std::int64_t nowMs, std::int64_t total);
    // received bytes so far at nowMs.
    void Progress(std::int64_t nowMs, std::int64_t received);

    // Smoothed speed in bytes per millisecond, to the nearest whole number.
    std::int64_t Speed() const;
    std::int64_t Received() const { return FReceived; }
    std::int64_t Total() const { return FTotal; }
    // "m:ss" left at the current speed; empty while the speed is 0.
    QString RemainingTime() const;
    // "Осталось " + remaining time + " при " + "97.7 kb/s".
    QString StatusText() const;

private:
    std::int64_t FLastSpeedTime = 0;
    std::int64_t FLastSpeedBytes = 0;
    // Kept as a fraction: rounding every step would stall it below a steady
    // rate (from 0 it would never climb past 96 of 100 bytes per ms).
    double FSpeed = 0;
    std::int64_t FReceived = 0;
    std::int64_t FTotal = 0;
};

} // namespace sonaris
