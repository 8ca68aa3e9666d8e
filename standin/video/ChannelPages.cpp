// Video pages of the television and clip sites, each with the markers its
// resolver reads; the files they name are served by the same host or by the
// media hosts (VideoFiles.cpp).
#include "core/ServiceHosts.h"
#include "standin/video/VideoPages.h"

#include <QUrl>

namespace sonaris::standin {
namespace {

// Fills the title and body in one multi-argument arg call, so a "%1" or "%2" inside the title is
// not substituted again.
QString Page(const QString& title, const QString& body) {
    return QStringLiteral("<html><head><title>%1</title></head>\n<body>\n%2\n</body></html>\n")
        .arg(title, body);
}

// Percent-encodes the whole address, including ':' and '/', so it can sit inside a query parameter
// or a script string without breaking it.
QString Escaped(const QString& address) {
    return QString::fromLatin1(QUrl::toPercentEncoding(address));
}

// Serves its ".flv" files; any other path is a video page.
using TPageMaker = QString (*)(const TRecordedRequest& request);
// Every page maker here ignores the request, so each non-file path on a host, including "/", gets
// the same page.
THandler PagesWithFiles(TPageMaker page) {
    return [page](TStandIn&, const TRecordedRequest& request, TReply& reply) {
        if (IsVideoFilePath(request.Path))
            AnswerVideoFile(request, reply);
        else
            reply.SetText(page(request));
    };
}

// The movie parameter names a path on the RuTube video host, not on this site.
QString TntPage(const TRecordedRequest&) {
    return Page(QStringLiteral("Comedy Club: выпуск 12 : ТНТ"),
                QStringLiteral("<object><PARAM name=\"movie\" value=\"%1/tnt12\"></object>")
                    .arg(ServiceHosts().Root(hkRuTubeVideo)));
}

// Unlike the other pages, the player address is fixed rather than built from ServiceHosts, and it
// carries only an id.
QString IntvPage(const TRecordedRequest&) {
    return Page(QStringLiteral("Новости спорта"),
                QStringLiteral("<embed src=\"http://intv.ru/uplayer.swf?id=555\" width=\"400\">"));
}

// The file sits on this same host under /media/, and PagesWithFiles serves it because it ends in
// ".flv".
QString EurosportPage(const TRecordedRequest&) {
    return Page(QStringLiteral("Теннис"),
                QStringLiteral("<script>var videoUrl='%1/media/tennis-final.flv';</script>")
                    .arg(ServiceHosts().Root(hkEurosport)));
}

// The page has a title and no player marker at all.
QString CorbinaPage(const TRecordedRequest&) {
    return Page(QStringLiteral("Corbina TV"), QString());
}

// The clip file is named on the separate A1TvFiles host, whose AnswerMediaFile serves any ".flv"
// path.
QString A1TvPage(const TRecordedRequest&) {
    const QString clips = ServiceHosts().Root(hkA1TvFiles) + QStringLiteral("/clips/");
    return Page(
        QStringLiteral("Кино: Группа крови : База клипов"),
        QStringLiteral("<script>setPlayListFromArray(['%1kino_gruppa_krovi.flv','Группа крови']);</script>")
            .arg(clips));
}

// The file address is escaped as a whole, so a reader must percent-decode it; the file itself is
// served by this host.
QString BigmirPage(const TRecordedRequest&) {
    return Page(QStringLiteral("Танцы - bigmir)net"),
                QStringLiteral("<script>so.addVariable({\"movie_url\",\"%1\"});</script>")
                    .arg(Escaped(ServiceHosts().Root(hkBigmir) + QStringLiteral("/media/tancy.flv"))));
}

// Only an id is given; the GamesTvMedia host serves any path under /video/.
QString GamesTvPage(const TRecordedRequest&) {
    return Page(QStringLiteral("Games-TV"), QStringLiteral("<script>flashvars.id = \"9001\";</script>"));
}

// News pages name the player's description file; programme pages embed a
// player page that does.
void AnswerChannelOne(TStandIn&, const TRecordedRequest& request, TReply& reply) {
    const QString root = ServiceHosts().Root(hkChannelOne);
    // The file check comes first, so a ".flv" path under /xml/ or /program/ is still served as a
    // file.
    if (IsVideoFilePath(request.Path)) {
        AnswerVideoFile(request, reply);
    } else if (request.Path.startsWith(QLatin1String("/xml/"))) {
        reply.SetText(QStringLiteral("<?xml version=\"1.0\"?><VIDEO><DESC>Время</DESC>"
                                     "<FLV_URL>%1/media/vremya.flv</FLV_URL></VIDEO>")
                          .arg(root),
                      "text/xml; charset=utf-8");
    } else if (request.Path.startsWith(QLatin1String("/program/"))) {
        // The embedded player path is relative and lies outside /xml/, so it falls to the last
        // branch and gets the page naming the description file.
        reply.SetText(Page(QStringLiteral("Программа"),
                           QStringLiteral("<embed name=\"video_play\" src=\"/player/?id=2&amp;f=1\" />")));
    } else {
        // xmlfile is the escaped absolute address of /xml/news.xml on this host, which the /xml/
        // branch above answers.
        reply.SetText(
            Page(QStringLiteral("Новости"), QStringLiteral("<embed src=\"/flash/player.swf?xmlfile=%1\" />")
                                                .arg(Escaped(root + QStringLiteral("/xml/news.xml")))));
    }
}

SONARIS_STANDIN_SERVICE(TntPages, HostOrWww(hkTnt), PagesWithFiles(&TntPage));
SONARIS_STANDIN_SERVICE(IntvPages, HostOrWww(hkIntv), PagesWithFiles(&IntvPage));
SONARIS_STANDIN_SERVICE(EurosportPages, HostOrWww(hkEurosport), PagesWithFiles(&EurosportPage));
SONARIS_STANDIN_SERVICE(CorbinaPages, HostOrWww(hkCorbina), PagesWithFiles(&CorbinaPage));
SONARIS_STANDIN_SERVICE(A1TvPages, HostOrWww(hkA1Tv), PagesWithFiles(&A1TvPage));
SONARIS_STANDIN_SERVICE(BigmirPages, HostOf(hkBigmir), PagesWithFiles(&BigmirPage));
SONARIS_STANDIN_SERVICE(GamesTvPages, HostOrWww(hkGamesTv), PagesWithFiles(&GamesTvPage));
SONARIS_STANDIN_SERVICE(ChannelOnePages, HostOrWww(hkChannelOne), AnswerChannelOne);

} // namespace
} // namespace sonaris::standin
