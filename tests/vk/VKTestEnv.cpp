#include "VKTestEnv.h"

#include "catalogue/VKAudio.h"
#include "core/Options.h"
#include "core/ServiceHosts.h"
#include "standin/demo/DemoCatalogue.h"
#include "support/TestSeams.h"

#include <QDir>
#include <algorithm>

namespace sonaris::test {

void VKClientTest::SetUp() {
    ASSERT_TRUE(FDir.isValid());
    TOptionsPlaces places;
    places.ExeDir = FDir.path() + QStringLiteral("/exe/");
    places.LocalAppData = FDir.path() + QStringLiteral("/appdata/");
    places.DownloadDir = FDir.path() + QStringLiteral("/dl/");
    places.DataOverride = FDir.path() + QStringLiteral("/data/");
    places.SettingsFile = FDir.path() + QStringLiteral("/settings.ini");
    TOptions& options = InitAppOptions(places);
    // A fresh temporary directory has no data folder yet, so the path the options name is created
    // here.
    QDir().mkpath(options.DataPath);
    const auto& account = standin::TDemoCatalogue::Instance().Account();
    options.VKLogin = account.Email;
    options.VKPass = account.Password;
    options.SaveAudioPass = true;
    ScriptedDialogs().Clear();

    Server.Start();
    ServiceHosts().AddConnectTo(Server.ConnectToAll());

    Api = std::make_unique<TVKApi>();
    Api->OnBeforeSearch = [this] { ++BeforeSearch; };
    Api->OnAfterSearch = [this] { ++AfterSearch; };
    Api->OnStatusText = [this](const QString& text) { Statuses << text; };
    Api->OnProgressMaximum = [this](int maximum) { ProgressMaximums.push_back(maximum); };
    Api->OnProgressPosition = [this](int position) { ProgressPositions.push_back(position); };
    // Brackets counts open update brackets; begin and end must pair, and the add and delete checks
    // below expect exactly one open.
    Api->OnAudioBeginUpdate = [this] { ++Brackets; };
    Api->OnAudioEndUpdate = [this] { --Brackets; };
    Api->OnAudioAddNode = [this](TVKAudio* track) {
        EXPECT_EQ(Brackets, 1) << "rows change inside an update bracket";
        // Appends at the end and pushes the track in the same order, keeping the row index equal
        // to the track's index in RowTracks.
        const int row = Rows.rowCount();
        Rows.insertRow(row);
        Rows.setData(Rows.index(row), track->Artist() + QStringLiteral(" - ") + track->Title());
        RowTracks.push_back(track);
    };
    Api->OnAudioDeleteNode = [this](TVKAudio* track) {
        EXPECT_EQ(Brackets, 1);
        // Because the two lists stay in step, the track's position in RowTracks is its row number.
        // A failed ASSERT_NE returns only from this lambda, so the test keeps running with the row
        // left in place.
        const auto it = std::find(RowTracks.begin(), RowTracks.end(), track);
        ASSERT_NE(it, RowTracks.end()) << "only a shown track loses its row";
        Rows.removeRow(int(it - RowTracks.begin()));
        RowTracks.erase(it);
    };
}

void VKClientTest::TearDown() {
    // The client is destroyed first, while the host table and server it may still touch are in
    // place.
    Api.reset();
    ServiceHosts().Reset();
    Server.Stop();
}

void VKClientTest::RunSearch(const QString& query, bool continuePaging) {
    // Snapshotting the count makes the wait below need a new end signal, so an earlier search's
    // signal cannot satisfy it.
    const int ended = AfterSearch;
    Api->StartAudioSearch(query, continuePaging);
    ASSERT_TRUE(WaitFor([&] { return AfterSearch > ended; }, 30000)) << query.toStdString();
    EXPECT_EQ(Api->SearchThread(), nullptr);
}

void VKClientTest::LogIn() {
    ASSERT_TRUE(Api->EnsureLoggedIn());
    ASSERT_TRUE(Api->LoggedIn());
}

std::vector<standin::TRecordedRequest> VKClientTest::SiteRequests() const {
    return Server.RequestsTo(ServiceHosts().Host(hkVKSite));
}

std::vector<standin::TRecordedRequest> VKClientTest::LoginRequests() const {
    return Server.RequestsTo(ServiceHosts().Host(hkVKLogin));
}

std::vector<standin::TRecordedRequest> VKClientTest::SearchPosts() const {
    std::vector<standin::TRecordedRequest> posts;
    // Keeps only posts to the search path, in the order the server recorded them.
    for (auto& r : SiteRequests()) {
        if (r.Path == QStringLiteral("/gsearch.php")) {
            posts.push_back(r);
        }
    }
    return posts;
}

int VKClientTest::FileCount() const {
    int files = 0;
    // Sums the file counts of all tracks; with no tracks the result is 0.
    for (int i = 0; i < Api->TrackCount(); ++i) {
        files += Api->TrackAt(i)->FileCount();
    }
    return files;
}

} // namespace sonaris::test
