/*
 * Runs the TFMGetAuthor thread against the test server and records each event callback into a
 * TTold, so the tests can check what a window would have been shown and in what order. Run starts
 * the worker and waits for QThread::finished before returning what it recorded. SetUp empties the
 * artist cache, so every lookup starts from the server and not from records left by an earlier
 * test. The tests cover a full lookup, an unknown artist, a failing album step, and Terminate
 * silencing every callback.
 */
#include "info/FMGetAuthor.h"
#include "net/StandInFixture.h"
#include "standin/Internal.h"
#include "support/TestSeams.h"

#include <QPointer>
#include <QTemporaryDir>

namespace sonaris {
namespace {

// What a window would have been told.
struct TTold {
    QStringList Statuses;
    TFMArtist* Found = nullptr;
    // Stays -1 unless OnTopTracks fires, so a test can tell that the top-tracks step never ran
    // apart from it returning nothing.
    int TopTracks = -1;
    QString Caption;
    QString Picture;
    int SimilarPictures = 0;
    int AlbumPictures = 0;
    bool NotFound = false;
    bool Ended = false;
};

class FMGetAuthorTest : public test::StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        ArtistCache().Clear();
        // Pictures are saved under this temporary folder. The trailing slash is needed because the
        // audio path is used as a prefix.
        Settings = {QStringLiteral("KEY"), Music.path() + "/"};
    }

    // Runs a lookup to its end.
    TTold Run(const QString& name) {
        TTold told;
        TFMAuthorEvents events;
        events.OnStatus = [&](const QString& s) { told.Statuses << s; };
        events.OnFound = [&](TFMArtist* a) { told.Found = a; };
        events.OnTopTracks = [&](const TFMArtistView& v) { told.TopTracks = v.TopTracks.size(); };
        events.OnArtist = [&](const TFMArtistView& v, const QString& picture) {
            told.Caption = v.Name;
            told.Picture = picture;
        };
        events.OnSimilarPicture = [&](int, const QString&) { ++told.SimilarPictures; };
        events.OnAlbumPicture = [&](int, const QString&) { ++told.AlbumPictures; };
        events.OnNotFound = [&] { told.NotFound = true; };
        auto* worker = new TFMGetAuthor(name, Settings, events);
        // Ended is the only end signal Run waits for. WaitFor polls it for up to 20000 ms before
        // Run returns what was recorded.
        QObject::connect(worker, &QThread::finished, [&] { told.Ended = true; });
        worker->start();
        EXPECT_TRUE(test::WaitFor([&] { return told.Ended; }, 20000));
        return told;
    }

    QTemporaryDir Music;
    TFMSettings Settings;
};

// A lower-case query still yields the caption "Кино", so the caption comes from the service's
// answer and not from the query. The statuses appear in a fixed order: artist, albums, songs, then
// picture loads, ending with "Готово".
TEST_F(FMGetAuthorTest, FillsTheWindowStepByStepThenReadsPicturesFromDisk) {
    const TTold told = Run("кино");
    ASSERT_NE(told.Found, nullptr);
    EXPECT_FALSE(told.NotFound);
    EXPECT_EQ(told.Caption, "Кино");
    EXPECT_GE(told.TopTracks, 6);
    EXPECT_TRUE(told.Picture.endsWith(".png"));
    EXPECT_EQ(told.SimilarPictures, 5);
    EXPECT_EQ(told.AlbumPictures, 2);
    ASSERT_GE(told.Statuses.size(), 5);
    EXPECT_EQ(told.Statuses.mid(0, 3),
              (QStringList{"Загрузка информации о артисте", "Загрузка информации о альбомах",
                           "Загрузка информации о песнях"}));
    EXPECT_TRUE(told.Statuses.contains("Загрузка изображения диска Лучшее"));
    EXPECT_EQ(told.Statuses.back(), "Готово");

    // Opened again: the pictures are on disk already.
    Server.ClearRequests();
    const TTold again = Run("Кино");
    EXPECT_EQ(again.SimilarPictures, 5);
    EXPECT_TRUE(Server.RequestsTo(ServiceHosts().Host(hkLastFmImg)).empty());
}

TEST_F(FMGetAuthorTest, UnknownArtistIsReportedNotFound) {
    // The lookup stops after the first step: exactly one status, no OnFound, and OnNotFound set.
    const TTold told = Run("Нет такой группы");
    EXPECT_TRUE(told.NotFound);
    EXPECT_EQ(told.Found, nullptr);
    EXPECT_EQ(told.Statuses, QStringList{"Загрузка информации о артисте"});
}

TEST_F(FMGetAuthorTest, AFailedStepLeavesItsStatusAndTheRecord) {
    // The album list fails; everything else is answered as usual.
    standin::THandler real;
    // Finds the registered LastFm handler, so the wrapper below can pass every request except one
    // on to it unchanged.
    for (const auto& s : standin::RegisteredServices())
        if (s.Name == "LastFm")
            real = s.Handler;
    ASSERT_TRUE(real);
    Server.AddService(
        "FailingAlbums", standin::HostOf(hkLastFm),
        [real](standin::TStandIn& server, const standin::TRecordedRequest& q, standin::TReply& r) {
            if (q.Param("method") == "artist.gettopalbums")
                r.Status = 500;
            else
                real(server, q, r);
        });
    // The artist is still found, but the failed album step ends the run. Top tracks never arrive
    // (TopTracks stays -1), and the last status is the album one.
    const TTold told = Run("Кино");
    EXPECT_FALSE(told.NotFound);
    EXPECT_NE(told.Found, nullptr);
    EXPECT_EQ(told.TopTracks, -1);
    EXPECT_EQ(told.Statuses.back(), "Загрузка информации о альбомах");
}

TEST_F(FMGetAuthorTest, NoHandlerRunsOnceTheWindowIsGone) {
    standin::TFault slow;
    // Each reply is held 300 ms, so Terminate, called right after start, lands before any answer
    // can reach a callback.
    slow.DelayMs = 300;
    AddFault(slow);
    bool told = false, ended = false;
    TFMAuthorEvents events;
    events.OnStatus = [&](const QString&) {};
    events.OnFound = [&](TFMArtist*) { told = true; };
    events.OnTopTracks = [&](const TFMArtistView&) { told = true; };
    events.OnArtist = [&](const TFMArtistView&, const QString&) { told = true; };
    events.OnSimilarPicture = events.OnAlbumPicture = [&](int, const QString&) { told = true; };
    events.OnNotFound = [&] { told = true; };
    auto* worker = new TFMGetAuthor("Кино", Settings, events);
    QObject::connect(worker, &QThread::finished, [&] { ended = true; });
    worker->start();
    worker->Terminate();
    ASSERT_TRUE(test::WaitFor([&] { return ended; }, 20000));
    EXPECT_FALSE(told);
}

} // namespace
} // namespace sonaris
