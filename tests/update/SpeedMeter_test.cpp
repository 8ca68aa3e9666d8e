#include "update/SpeedMeter.h"

#include <gtest/gtest.h>

namespace sonaris::test {
namespace {

TEST(SpeedMeter, SteadyRateSettlesAndShowsTimeLeft) {
    TSpeedMeter meter;
    const std::int64_t total = 10'000'000;
    meter.Start(0, total);
    // 100 000 bytes a second, reported every 50 ms.
    std::int64_t received = 0, now = 0;
    while (total - received > 3'000'000) {
        now += 50;
        received += 5000;
        meter.Progress(now, received);
    }
    EXPECT_EQ(received, 7'000'000);
    EXPECT_EQ(meter.Speed(), 100);
    EXPECT_EQ(meter.RemainingTime(), "0:30");
    EXPECT_EQ(meter.StatusText(), "Осталось 0:30 при 97.7 kb/s");
}

TEST(SpeedMeter, NoSpeedYetLeavesTheTimeOut) {
    TSpeedMeter meter;
    meter.Start(1000, 5000);
    EXPECT_EQ(meter.StatusText(), "Осталось  при 0.0 kb/s");
    // A report in the same millisecond changes nothing of the speed.
    meter.Progress(1000, 4000);
    EXPECT_EQ(meter.Speed(), 0);
    EXPECT_EQ(meter.Received(), 4000);
}

TEST(SpeedMeter, SmoothsByATenthPerReport) {
    TSpeedMeter meter;
    meter.Start(0, 1'000'000);
    meter.Progress(10, 1000); // 100 bytes/ms: speed 10
    EXPECT_EQ(meter.Speed(), 10);
    meter.Progress(20, 2000); // (90 + 100) / 10 = 19
    EXPECT_EQ(meter.Speed(), 19);
    meter.Progress(30, 2000); // nothing came: (171 + 0) / 10 = 17.1
    EXPECT_EQ(meter.Speed(), 17);
    // 998 000 bytes at 17 bytes/ms: 58.7 s.
    EXPECT_EQ(meter.RemainingTime(), "0:59");
}

TEST(SpeedMeter, HalvesRoundToEven) {
    TSpeedMeter meter;
    meter.Start(0, 100);
    meter.Progress(1, 25); // a tenth of 25 bytes/ms: 2.5
    EXPECT_EQ(meter.Speed(), 2);
    meter.Start(0, 100);
    meter.Progress(1, 35); // 3.5
    EXPECT_EQ(meter.Speed(), 4);
}

} // namespace
} // namespace sonaris::test
