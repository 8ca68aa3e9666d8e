// libcurl stays out of the process until the first request: a program that
// only makes its clients at start (the window does) does not pay for loading
// it. A program of its own, so no other test has loaded libcurl before.
#include "net/HttpClient.h"
#include "net/HttpErrors.h"

#include <QFile>
#include <gtest/gtest.h>

namespace sonaris {
namespace {

bool CurlMapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libcurl");
}

TEST(CurlOnDemand, LoadedByTheFirstRequestOnly) {
    if (!QFile::exists(QStringLiteral("/proc/self/maps")))
        GTEST_SKIP() << "no /proc/self/maps here";
    ASSERT_FALSE(CurlMapped()) << "the test program itself must not link libcurl";

    auto client = std::make_unique<THttpClient>();
    auto closed = std::make_unique<THttpClient>();
    closed->Close();
    closed.reset();
    EXPECT_FALSE(CurlMapped()) << "making, closing and freeing clients loads nothing";

    // Port 1 on loopback: refused at once, but a request all the same.
    EXPECT_THROW(client->Get(QStringLiteral("http://127.0.0.1:1/")), EHttpError);
    EXPECT_TRUE(CurlMapped());
}

} // namespace
} // namespace sonaris
