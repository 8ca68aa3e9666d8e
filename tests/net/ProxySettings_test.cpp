/*
 * Checks that a client made on a worker thread gets the proxy settings the main thread last read,
 * and that the main thread refreshes them when it makes a client itself.
 */
#include "core/Options.h"
#include "net/HttpClient.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace sonaris::test {
namespace {

TEST(ProxySettings, WorkersUseTheCopyTheUserInterfaceThreadLastRead) {
    QTemporaryDir dir;
    TOptionsPlaces places;
    places.DataOverride = dir.path();
    places.LocalAppData = dir.path();
    places.DownloadDir = dir.path();
    places.SettingsFile = dir.filePath("settings.ini");
    TOptions& options = InitAppOptions(places);
    options.UseProxy = true;
    options.ProxyHost = "proxy.test";
    options.ProxyPort = "3128";
    UseSettingsProxyRule();

    options.ProxyPort = "8080"; // the options window, on this thread
    QString seenByWorker;
    std::thread worker([&] { seenByWorker = CreateHttpClient(true)->ProxyHost(); });
    worker.join();
    EXPECT_EQ(seenByWorker, "proxy.test");
    // Making a client here reads the edited port, so the worker below sees 8080 rather than 3128.
    EXPECT_EQ(CreateHttpClient(true)->ProxyPort(), 8080);
    int workerPort = 0;
    std::thread later([&] { workerPort = CreateHttpClient(true)->ProxyPort(); });
    later.join();
    EXPECT_EQ(workerPort, 8080);

    options.UseProxy = false;
    EXPECT_TRUE(CreateHttpClient(false)->ProxyHost().isEmpty());
    // Leaves an empty proxy rule source for the tests that follow.
    SetProxyRuleSource({});
}

} // namespace
} // namespace sonaris::test
