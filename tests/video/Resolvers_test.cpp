/*
 * Tests for turning a video page link into a file address and a save name. Each resolver reads the
 * site's pages from the test server, and ExpectVideoAt then fetches the resolved address and
 * checks that a video comes back. Further tests cover YouTube's choice of format, the intv media
 * request, the Google Video fallback, and the computed RedTube and mail.ru addresses. The last
 * tests check how each resolver behaves when its host answers with an error, or with a page whose
 * markup no longer matches.
 */
#include "core/Errors.h"
#include "net/HttpClient.h"
#include "net/StandInFixture.h"
#include "video/VideoLinks.h"

#include <QRegularExpression>

namespace sonaris {
namespace {

using test::StandInTest;

class Resolvers : public StandInTest {
protected:
    // The resolved address serves a video.
    void ExpectVideoAt(const QString& url) {
        // A client from CreateHttpClient(true) fetches the address; an FLV file begins with the
        // bytes "FLV", so that prefix shows a video came back.
        const THttpResponse answer = CreateHttpClient(true)->Get(url);
        EXPECT_TRUE(answer.Body.startsWith("FLV")) << url.toStdString();
    }
    // Every request to the host is answered with this page instead.
    void ServeChangedPage(const QString& hostKey, const QString& page) {
        // The added service answers every request to the host with the given text, so any later
        // request to that host sees the changed page, not only the first.
        Server.AddService("changed", HostOf(hostKey),
                          [page](standin::TStandIn&, const standin::TRecordedRequest&,
                                 standin::TReply& reply) { reply.SetText(page); });
    }
    static standin::THostMatcher HostOf(const QString& key) { return standin::HostOf(key); }
};

// Each site's page resolves to a file its host serves, named as the site names it.
TEST_F(Resolvers, EverySiteResolvesToItsFile) {
    // Each case pairs a page link with the address the resolver must give and the save name. The
    // name keeps the site's title, e.g. "Время.flv", or falls back to a prefix plus the id, e.g.
    // "RT abc123.flv".
    const struct {
        const char* Link;
        const char* URL;
        const char* FileName;
    } cases[] = {
        {"http://tnt-online.ru/video/comedy", "http://bl.rutube.ru/tnt12.flv", "Comedy Club- выпуск 12.flv"},
        {"http://www.intv.ru/view/?id=555", "http://media.intv.ru/files/555.flv", "Новости спорта.flv"},
        {"http://eurosport.ru/tennis/final", "http://eurosport.ru/media/tennis-final.flv",
         "tennis-final.flv"},
        {"http://a1tv.ru/?id=77", "http://files.a1tv.ru/clips/kino_gruppa_krovi.flv",
         "Кино[Группа крови].flv"},
        {"http://video.bigmir.net/show/123", "http://video.bigmir.net/media/tancy.flv", "Танцы.flv"},
        {"http://games-tv.ru/video/trailers/doom", "http://media.games-tv.ru/video/9001",
         "GT video_trailers_doom.flv"},
        {"http://1tv.ru/news/1", "http://1tv.ru/media/vremya.flv", "Время.flv"},
        // No description file on the page: the embedded player page names it.
        {"http://www.1tv.ru/program/2", "http://1tv.ru/media/vremya.flv", "Время.flv"},
        {"http://smotri.com/video/view/?id=v12345&p=1", "http://smotri.com/media/v12345.flv",
         "Смешные коты.flv"},
        {"http://rutube.ru/tracks/1.html?v=abc123&x=1", "http://bl.rutube.ru/abc123.flv", "RT abc123.flv"},
        {"http://video.google.com/videoplay?docid=-42&hl=ru", "http://video.google.com/media/-42.flv",
         "Лекция о звёздах.flv"},
        // Further parameters after the id are not part of it.
        {"http://www.youtube.com/watch?v=dQw4&feature=related",
         "http://youtube.com/get_video?video_id=dQw4&t=vjVQa1PpcFN&fmt=18", "Демо видео dQw4.mp4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Link);
        FullLinkRes res;
        // ResolveVideoLink returns true and fills res; a false here stops this case, because URL
        // and FileName would not be set.
        ASSERT_TRUE(ResolveVideoLink(QString::fromUtf8(c.Link), res));
        EXPECT_EQ(res.URL, QString::fromUtf8(c.URL));
        EXPECT_EQ(res.FileName, QString::fromUtf8(c.FileName));
        ExpectVideoAt(res.URL);
    }
}

TEST_F(Resolvers, YouTubeFormats) {
    // Format 0 adds no fmt parameter and names the file .flv; format 2 adds fmt=17 and names it
    // .3gp, while the watch-link case with fmt=18 gives .mp4.
    const FullLinkRes flv = ResolveYouTube("http://youtube.com/watch?v=X1", 0);
    EXPECT_EQ(flv.URL, "http://youtube.com/get_video?video_id=X1&t=vjVQa1PpcFN");
    EXPECT_EQ(flv.FileName, "Демо видео X1.flv");
    const FullLinkRes phone = ResolveYouTube("http://youtube.com/watch?v=X1", 2);
    EXPECT_EQ(phone.URL, "http://youtube.com/get_video?video_id=X1&t=vjVQa1PpcFN&fmt=17");
    EXPECT_EQ(phone.FileName, "Демо видео X1.3gp");
    ExpectVideoAt(phone.URL);
}

TEST_F(Resolvers, IntvNamesTheSiteToItsMediaHost) {
    FullLinkRes res;
    ASSERT_TRUE(ResolveVideoLink("http://intv.ru/view/?id=555", res));
    // The requests recorded for the media host show how the resolver asked: the header named
    // "reherer" carries the site root, and the target carries the id from the link.
    const auto asked = Server.RequestsTo("media.intv.ru");
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front().Header("reherer"), "http://intv.ru/");
    EXPECT_EQ(asked.front().Target, "/watch/reg.php?id=555");
}

// The feed failing, the player page still names the file.
TEST_F(Resolvers, GoogleVideoFallsBackToThePlayerPage) {
    // The fault covers only the /videofeed path on video.google.com, so the player page still
    // answers.
    AddFault(test::StatusFault("video.google.com", 500), "/videofeed");
    FullLinkRes res;
    ASSERT_TRUE(ResolveVideoLink("http://video.google.com/videoplay?docid=-42", res));
    EXPECT_EQ(res.URL, "http://video.google.com/media/-42.flv");
    // Without the feed, the title is unknown, so the name is "GV " plus the docid.
    EXPECT_EQ(res.FileName, "GV -42.flv");
}

// The number's checksum and table give the media host's name for the file.
TEST_F(Resolvers, RedTubeFileAddressIsComputed) {
    const QString folder = "http://videos.redtube.com/e5f1a2b9c0d3e4f5a6b7c8d9e0f1a2b3c4d5e6/";
    // In both expectations the folder part is the number without its last three digits, padded to
    // seven: 1234567 gives 0001234 and 5 gives 0000000.
    EXPECT_EQ(RedTubeFileURL(1234567), folder + "0001234/C5B9A90XC.flv?s=7a1f&e=2");
    EXPECT_EQ(RedTubeFileURL(5), folder + "0000000/B8D9XH0CD.flv?s=7a1f&e=2");
    ExpectVideoAt(RedTubeFileURL(5));
    // With redtube.com answering 404, the empty string comes back instead of an address.
    AddFault(test::StatusFault("redtube.com", 404));
    EXPECT_EQ(RedTubeFileURL(5), "");
}

TEST_F(Resolvers, MailRuFileCarriesThePlayerKey) {
    const QString url = MailRuFileURL("http://video.mail.ru/mail/ivan/12/345.html");
    // The key is eleven hex digits followed by the tail 3c9f1; it is matched by pattern because
    // its leading digits vary.
    EXPECT_TRUE(
        QRegularExpression("^http://video\\.mail\\.ru/mail/ivan/12/v-345\\.flv\\?k=[0-9a-f]{11}3c9f1$")
            .match(url)
            .hasMatch())
        << url.toStdString();
    ExpectVideoAt(url); // the stand-in refuses a wrong key
    // The key was read from the page's .lite?key address.
    EXPECT_EQ(Server.RequestsTo("video.mail.ru").front().Target, "/mail/ivan/12/345.lite?key");
    // Inserting a 0 after "k=" spoils the key; the server refuses it, and the client throws
    // ESonarisError.
    EXPECT_THROW(CreateHttpClient(true)->Get(QString(url).replace("?k=", "?k=0")), ESonarisError);
}

// Resolvers reading pages with their own client let the failure rise; the
// others find nothing.
TEST_F(Resolvers, FailedPagesRaiseOrGiveNothing) {
    // Raises marks the resolvers that throw ESonarisError when Host fails; the others return false
    // with an empty URL. For intv and rutube, the failing host is the media host rather than the
    // page host.
    const struct {
        const char* Link;
        const char* Host;
        bool Raises;
    } cases[] = {
        {"http://tnt-online.ru/video/comedy", "tnt-online.ru", true},
        {"http://intv.ru/view/?id=555", "media.intv.ru", true},
        {"http://eurosport.ru/tennis/final", "eurosport.ru", true},
        {"http://a1tv.ru/?id=77", "a1tv.ru", true},
        {"http://video.bigmir.net/show/123", "video.bigmir.net", true},
        {"http://games-tv.ru/video/x", "games-tv.ru", true},
        {"http://1tv.ru/news/1", "1tv.ru", true},
        {"http://smotri.com/video/view/?id=v1", "smotri.com", true},
        {"http://video.google.com/videoplay?docid=1", "video.google.com", true},
        {"http://rutube.ru/tracks/1.html?v=abc", "bl.rutube.ru", false},
        {"http://youtube.com/watch?v=abc", "youtube.com", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Link);
        // Faults from the previous case are cleared first, so each case fails only at its own
        // host.
        Server.ClearFaults();
        AddFault(test::StatusFault(QString::fromUtf8(c.Host), 503));
        FullLinkRes res;
        if (c.Raises) {
            EXPECT_THROW(ResolveVideoLink(QString::fromUtf8(c.Link), res), ESonarisError);
        } else {
            EXPECT_FALSE(ResolveVideoLink(QString::fromUtf8(c.Link), res));
            EXPECT_TRUE(res.URL.isEmpty());
        }
    }
    Server.ClearFaults();
    AddFault(test::StatusFault("video.mail.ru", 404));
    // The mail.ru key request is not caught either: a 404 there rises as ESonarisError.
    EXPECT_THROW(MailRuFileURL("http://video.mail.ru/mail/a/1/2.html"), ESonarisError);
}

// A page whose markup changed is nothing found (or, where a piece of it makes
// the next address, that request's error), never a bogus address.
TEST_F(Resolvers, ChangedPagesGiveNothing) {
    const QString changed = "<html><head><title>Новый сайт</title></head><body>\"player\"</body></html>";
    const struct {
        const QString& HostKey;
        const char* Link;
    } cases[] = {
        {hkTnt, "http://tnt-online.ru/video/1"},
        {hkIntv, "http://intv.ru/view/1"},
        {hkEurosport, "http://eurosport.ru/a"},
        {hkA1Tv, "http://a1tv.ru/?id=1"},
        {hkBigmir, "http://video.bigmir.net/show/1"},
        {hkGamesTv, "http://games-tv.ru/v/1"},
        {hkChannelOne, "http://1tv.ru/news/1"},
        {hkSmotri, "http://smotri.com/v?id=1"},
        {hkGoogleVideo, "http://video.google.com/videoplay?docid=1"},
        {hkRuTubeMedia, "http://rutube.ru/tracks/1.html?v=1"},
        {hkYouTube, "http://youtube.com/watch?v=1"},
    };
    // Every host gets the changed page before any link is resolved, so a resolver that goes on to
    // another listed host also meets the changed markup.
    for (const auto& c : cases)
        ServeChangedPage(c.HostKey, changed);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Link);
        FullLinkRes res;
        try {
            // Either outcome passes: false, or an ESonarisError from a request built out of a
            // piece of the changed page. In both cases res.URL must stay empty.
            EXPECT_FALSE(ResolveVideoLink(QString::fromUtf8(c.Link), res));
        } catch (const ESonarisError&) {
        }
        EXPECT_TRUE(res.URL.isEmpty());
    }
}

} // namespace
} // namespace sonaris
