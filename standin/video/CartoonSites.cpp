// The three cartoon catalogues: foreign series with seasons and episodes on
// RuTube's player (pages in code page 1251), Soviet cartoons as FLV files
// (UTF-8) and the archive of AVI files with its one list page.
#include "core/ServiceHosts.h"
#include "standin/info/PngPicture.h"
#include "standin/video/VideoPages.h"

namespace sonaris::standin {
namespace {

// Wraps a body in the minimal page that every answer here uses. The meta tag names no charset, so
// the charset comes only from the reply's content type.
QString Html(const QString& body) {
    return QStringLiteral(
               "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html\"></head>\n<body>\n") +
           body + QStringLiteral("\n</body></html>\n");
}

void AnswerPicture(const TRecordedRequest& request, TReply& reply) {
    reply.ContentType = "image/png";
    // Any .png path gets a 96-pixel picture made from StableNumber of the path.
    reply.Body = MakePngPicture(96, StableNumber(request.Path));
}

QString ForeignIndex() {
    // Several links lead to the same series index, while the mail, partner and image links lead to
    // no episode page.
    const QString contact = QStringLiteral("info@") + ServiceHosts().Host(hkCartoons1);
    return Html(QStringLiteral("<a href=\"index.html\">Главная</a> <a href=\"mailto:%1\">Написать нам</a>\n"
                               "<a href=\"http://partner.invalid/\">Друзья</a>\n"
                               "<a href=\"simpsons/index.html\">The Simpsons</a>\n"
                               "<a href=\"futurama/index.html\">Футурама</a>\n"
                               "<a href=\"simpsons/index.html\">Симпсоны</a>\n"
                               "<a href=\"southpark/index.html\"><img src=\"sp.gif\"></a>\n"
                               "<a href=\"southpark/index.html\">Южный  парк</a>\n"
                               "<a href=\"southpark/index.html\">South Park</a>\n")
                    .arg(contact));
}

// A season (or a series without seasons): description, picture and episodes.
QString ForeignEpisodes(const QString& series, int season) {
    QString rows;
    // Each page has two episodes. The first link climbs out of the series folder and back in,
    // while the second is plainly relative. For "simpsons" season 2 they read
    // "../simpsons/s2e1.html" and "s2e2.html", and from the season page both resolve under
    // /simpsons/.
    for (int e = 1; e <= 2; ++e)
        rows += QStringLiteral("<tr><td class=\"стиль104\">Episode %1</td>\n<td><a href=\"%2s%3e%1.html\">"
                               "<b>Просмотр</b></a></td></tr>\n")
                    .arg(e)
                    .arg(e == 1 ? QStringLiteral("../") + series + QLatin1Char('/') : QString())
                    .arg(season);
    return Html(QStringLiteral(
                    "<table><tr><td class=\"стиль1\"><img src=\"%1.png\" width=\"64\"></td></tr></table>\n"
                    "<p>реклама</p>\n<table>\n<p class=\"стиль106\">[Серия мультфильма &laquo;%1&raquo;, \n"
                    "сезон %2.]</p>\n<tr><td class=\"стиль104\">&nbsp;</td></tr>\n%3</table>")
                    .arg(series)
                    .arg(season)
                    .arg(rows));
}

void AnswerForeign(TStandIn&, const TRecordedRequest& request, TReply& reply) {
    const QString path = request.Path;
    const QString rutube = ServiceHosts().Root(hkRuTubeVideo);
    // Order matters here: pictures come first, then the fixed pages, then the two-part Futurama
    // episode, which must come before the general episode rule that would also match it.
    if (path.endsWith(QLatin1String(".png"))) {
        AnswerPicture(request, reply);
    } else if (path == QLatin1String("/index1.html")) {
        reply.SetText(ForeignIndex(), "text/html; charset=windows-1251");
    } else if (path == QLatin1String("/simpsons/index.html") ||
               path == QLatin1String("/southpark/index.html")) {
        reply.SetText(
            Html(QStringLiteral("<a href=\"season1.html\">Season 1</a>\n<a href=\"season2.html\">Season "
                                "2</a>\n<a href=\"http://partner.invalid/\">Друзья</a>\n"
                                "<a href=\"season1.html\"><img src=\"s1.gif\"></a>")),
            "text/html; charset=windows-1251");
    } else if (path.endsWith(QLatin1String("/season1.html")) ||
               path.endsWith(QLatin1String("/season2.html"))) {
        // The series is the first path segment, so "/southpark/season2.html" gives southpark,
        // season 2.
        reply.SetText(ForeignEpisodes(path.section(QLatin1Char('/'), 1, 1),
                                      path.endsWith(QLatin1String("1.html")) ? 1 : 2),
                      "text/html; charset=windows-1251");
    } else if (path == QLatin1String("/futurama/index.html")) {
        // Futurama has no season pages; its index lists the season 1 episodes directly.
        reply.SetText(ForeignEpisodes(QStringLiteral("futurama"), 1), "text/html; charset=windows-1251");
    } else if (path.endsWith(QLatin1String("e2.html")) && path.contains(QLatin1String("/futurama/"))) {
        // An episode in two parts.
        reply.SetText(Html(QStringLiteral("<param name=\"movie\" value=\"%1futurama_s1e2a\">\n"
                                          "<param name=\"movie\" value=\"%1futurama_s1e2b\">")
                               .arg(rutube + QLatin1Char('/'))),
                      "text/html; charset=windows-1251");
    } else if (path.endsWith(QLatin1String(".html")) && path.count(QLatin1Char('/')) == 2) {
        // "/simpsons/s1e2.html" becomes "simpsons_s1e2", which follows the RuTube root as the
        // player's movie address.
        const QString episode = path.mid(1).chopped(5).replace(QLatin1Char('/'), QLatin1Char('_'));
        reply.SetText(Html(QStringLiteral("<param name=\"movie\" value=\"%1/%2\">").arg(rutube, episode)),
                      "text/html; charset=windows-1251");
    } else {
        // Any other path gets a text page with the contact address.
        reply.SetText(
            Html(QStringLiteral("Зарубежные мультфильмы. Пишите: info@") + ServiceHosts().Host(hkCartoons1)),
            "text/html; charset=windows-1251");
    }
}

struct TFlvCartoon {
    const char* Title;
    int Files;
};
// Files holds the number of files per cartoon; the third has none and gets a moved page instead.
constexpr TFlvCartoon kFlvCartoons[] = {{"Ну, погоди!", 2}, {"Винни-Пух", 1}, {"Простоквашино", 0}};

void AnswerFlv(TStandIn&, const TRecordedRequest& request, TReply& reply) {
    const QString root = ServiceHosts().Root(hkCartoons2);
    // Video file paths are checked first, so they win over the .png and page rules.
    if (IsVideoFilePath(request.Path)) {
        AnswerVideoFile(request, reply);
    } else if (request.Path.endsWith(QLatin1String(".png"))) {
        AnswerPicture(request, reply);
    } else if (request.Path == QLatin1String("/index.php")) {
        // A missing or non-numeric id reads as 0 and gets NotFound, like any id outside 1 to 3.
        const int id = request.Param(QStringLiteral("id")).toInt();
        if (id < 1 || id > 3) {
            NotFound(reply);
            return;
        }
        // Ids count from 1 into kFlvCartoons.
        const TFlvCartoon& c = kFlvCartoons[id - 1];
        QString body =
            QStringLiteral("<div class=\"contentpaneopen\" style=\"x\"><b>%1</b> &laquo;мультфильм&raquo; "
                           "студии Союзмультфильм.<img src=\"%2/images/c%3.png\" /></div>\n")
                .arg(QString::fromUtf8(c.Title), root)
                .arg(id);
        // With no files the description is replaced outright, and the loop below adds nothing, so
        // the page only says it has moved.
        if (c.Files == 0)
            body = QStringLiteral("<div>Страница переехала</div>");
        // Id 1 gives two players, for root/files/c1_1.flv and root/files/c1_2.flv, both with
        // autostart off.
        for (int f = 1; f <= c.Files; ++f)
            body += QStringLiteral("<embed src=\"%1/flvplayer.swf\" "
                                   "flashvars=\"file=%1/files/c%2_%3.flv&autostart=false\">\n")
                        .arg(root)
                        .arg(id)
                        .arg(f);
        reply.SetText(Html(body));
    } else {
        // Every other path gets the list of the three cartoons, each linking to index.php.
        QString list = QStringLiteral("<div class=\"contentpaneopen\">Советские мультфильмы в FLV."
                                      "<img src=\"%1/images/logo.png\"></div>\n")
                           .arg(root);
        for (int id = 1; id <= 3; ++id)
            list += QStringLiteral("<a href=\"/index.php?id=%1\">%2</a><br>\n")
                        .arg(id)
                        .arg(QString::fromUtf8(kFlvCartoons[id - 1].Title));
        reply.SetText(Html(list));
    }
}

void AnswerAvi(TStandIn&, const TRecordedRequest& request, TReply& reply) {
    // AVI files are served by the shared video file answer before any page check.
    if (request.Path.endsWith(QLatin1String(".avi"))) {
        AnswerVideoFile(request, reply);
        return;
    }
    // The archive has exactly one page; every other path gets NotFound.
    if (request.Path != QLatin1String("/multiki/")) {
        NotFound(reply);
        return;
    }
    const QString root = ServiceHosts().Root(hkCartoons3);
    // Size and time are display text only; nothing here checks them against the served files.
    const struct {
        const char* Title;
        const char* File;
        const char* Size;
        const char* Time;
    } rows[] = {{"Чебурашка", "cheburashka.avi", "120 МБ", "20:00"},
                {"Винни-Пух", "vinni.avi", "150 МБ", "10:05"},
                {"Ёжик в тумане", "ezhik.avi", "90 МБ", "10:30"}};
    QString table = QStringLiteral("<table>\n");
    // Each row links to the relative path and shows the absolute address as text, such as
    // "/files/vinni.avi" and root + "/files/vinni.avi".
    for (const auto& r : rows)
        table += QStringLiteral("<tr><td class=l>%1</td>\n<td class=r>%2</td><td>640x480</td><td>%3</td>"
                                "<td><a href=\"/files/%4\">%5/files/%4</a></td></tr>\n")
                     .arg(QString::fromUtf8(r.Title), QString::fromUtf8(r.Size), QString::fromUtf8(r.Time),
                          QString::fromUtf8(r.File), root);
    // The page is declared as code page 1251, like the foreign catalogue's pages.
    reply.SetText(Html(table + QStringLiteral("</table>")), "text/html; charset=windows-1251");
}

SONARIS_STANDIN_SERVICE(ForeignCartoons, HostOrWww(hkCartoons1), AnswerForeign);
SONARIS_STANDIN_SERVICE(FlvCartoons, HostOrWww(hkCartoons2), AnswerFlv);
SONARIS_STANDIN_SERVICE(AviCartoons, HostOrWww(hkCartoons3), AnswerAvi);

} // namespace
} // namespace sonaris::standin
