// The catalogue of foreign cartoon series: an index of series, a page per
// series listing its seasons, a page per season listing its episodes, and
// episode pages playing files of RuTube's player.
#include "core/FileHelpers.h"
#include "core/Regex.h"
#include "core/ServiceHosts.h"
#include "core/TextCutting.h"
#include "net/HttpClient.h"
#include "video/cartoons/CartoonNode.h"
#include "video/cartoons/CatalogueOpening.h"

#include <QRegularExpression>
#include <map>

namespace sonaris {
namespace {

// The address of the site's contact, which only its overview pages show.
QString ContactAddress() {
    // The host is looked up on every call. OpenForeignCatalogue skips ListSeasons for any page
    // that contains this text.
    return QStringLiteral("info@") + ServiceHosts().Host(hkCartoons1);
}

// A Latin title begins and ends with one of these.
bool IsLatinEdge(QChar c) {
    // ASCII letters, ASCII digits and the five punctuation marks pass; any Cyrillic character
    // fails.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           QStringView(u"!)+.?").contains(c);
}

bool IsLatinTitle(const QString& title) {
    // Only the two end characters are checked, so an empty title is never Latin, "Up!" passes, and
    // a title starting with a Cyrillic letter fails even if the rest is Latin.
    return !title.isEmpty() && IsLatinEdge(title.front()) && IsLatinEdge(title.back());
}

// Every series of the index once, under its Cyrillic title with the Latin one beside it.
void ListIndex(TCatalogueOpening& opening) {
    // Relative links on the index are joined straight onto this root.
    const QString root = CatalogueRoot(ckForeign);
    QString page;
    // The fetch result is not checked; an empty page simply yields no rows.
    FetchPageText(root + QStringLiteral("index1.html"), page);
    // Drops absolute, mailto, index and image links. Group 1 is the relative target; group 2 is
    // the link text, matched lazily across line breaks.
    static const TRegex link(
        QStringLiteral("<a href=\"(?!http|mailto|index)([^\"]*)\"[^>]*>(?!<img)(.*?)</a>"), TRegex::rfDotAll);
    // order keeps each address where it first appears, because the map would sort by address.
    // titles collects every text linked to the same address.
    std::vector<QString> order;
    std::map<QString, QStringList> titles;
    link.ForEachMatch(page, [&](const TRegexMatch& m) {
        const QString address = CleanScraped(m.Group(1));
        const QString title = CleanFileName(CleanScraped(m.Group(2)));
        if (!address.isEmpty() && !title.isEmpty()) {
            // Only a new address joins order, so a series linked twice, such as once by its
            // Cyrillic and once by its Latin title, still gives one row.
            if (!titles.count(address))
                order.push_back(address);
            titles[address] << title;
        }
        return true;
    });
    for (const QString& address : order) {
        const QStringList& t = titles[address];
        TCatalogueRow row{t.first(), {}, root + address, {}};
        // With two or more titles only the first two are used. If the first is Latin it becomes
        // the subtitle and the second the caption: ["Futurama", "Футурама"] gives caption
        // "Футурама", subtitle "Futurama". A single title stays as set above.
        if (t.size() > 1) {
            row.Caption = IsLatinTitle(t[0]) ? t[1] : t[0];
            row.Subtitle = IsLatinTitle(t[0]) ? t[0] : t[1];
        }
        opening.Rows.push_back(row);
    }
    // Rows are added in page order; SortRows leaves the final ordering to the consumer.
    opening.SortRows = true;
}

void ListSeasons(const QString& address, const QString& page, TCatalogueOpening& opening) {
    static const TRegex base(QStringLiteral("(http.*\\/)"));
    const QString folder = base.Match(address).Group(1);
    // Unlike the index pattern, index and mailto links are kept here; only absolute and image
    // links are dropped.
    static const TRegex link(QStringLiteral("<a href=\"(?!http)([^\"]*)\"[^>]*>(?!<img)(.*?)</a>"),
                             TRegex::rfDotAll);
    link.ForEachMatch(page, [&](const TRegexMatch& m) {
        const QString target = CleanScraped(m.Group(1));
        // Links with an empty target are skipped. The row caption is the link text cleaned for use
        // as a file name.
        if (!target.isEmpty())
            opening.Rows.push_back(
                {CleanFileName(CleanScraped(m.Group(2))), {}, CatalogueLink(folder, target), {}});
        return true;
    });
}

void ReadDescription(const QString& base, const QString& page, const TCatalogueRequest& request,
                     TCatalogueOpening& opening) {
    // Takes the bracketed text of the first стиль106 paragraph, without the brackets, with HTML
    // entities decoded; with no match, Description is left as it was.
    static const TRegex text(QStringLiteral("<p class=\"стиль106\">\\[(.*?)\\]</p>"));
    if (const TRegexMatch m = text.Match(page); m.Valid())
        opening.Description = DecodeHtmlEntities(CleanScraped(m.Group(1)));
    static const TRegex picture(QStringLiteral("\"стиль1\">.*?<img src=\"(.*?)\".*?>"));
    const TRegexMatch m = picture.Match(page);
    // With no picture, or an empty src, PictureFile stays untouched.
    if (!m.Valid() || m.Group(1).isEmpty())
        return;
    opening.PictureFile = CachedCataloguePicture(request.Folder, QStringLiteral("Image/AdultMults"),
                                                 CatalogueLink(base, m.Group(1)));
    // The picture becomes the row image only when caching produced a file and the request's
    // grandparent is not the catalogue root.
    opening.PictureAsRowImage = !opening.PictureFile.isEmpty() && !request.GrandparentIsRoot;
}

void ListEpisodes(const QString& base, const QString& page, TCatalogueOpening& opening) {
    static const TRegex title(QStringLiteral("class=\"стиль104\">(?!&nbsp;)(.+?)</"));
    static const TRegex link(QStringLiteral("<a href=\"(?!http://)([^\"]*)\"[^>]*>(?!(</a|<img))(.*?)</a>"));
    QStringList titles, links;
    title.ForEachMatch(page, [&](const TRegexMatch& m) {
        if (const QString t = CleanScraped(m.Group(1)); !t.isEmpty())
            titles << t;
        return true;
    });
    link.ForEachMatch(page, [&](const TRegexMatch& m) {
        const QString target = CleanScraped(m.Group(1));
        // Links with blank text are dropped so they do not take a title's place in the pairing
        // below.
        if (!target.isEmpty() && !CleanScraped(m.Group(3)).isEmpty())
            links << target;
        return true;
    });
    // Titles and links are paired by position and the longer list's surplus is dropped: 10 titles
    // and 9 links give 9 rows.
    for (qsizetype i = 0; i < std::min(titles.size(), links.size()); ++i)
        opening.Rows.push_back({titles[i], {}, CatalogueLink(base, links[i]), {}});
}

// An episode's files on RuTube: one is queued at once, named after the
// catalogue, series, season and episode rows; several become rows of their own.
void ListEpisodeFiles(const QString& page, const TCatalogueRequest& request, TCatalogueOpening& opening) {
    // Built on each call because the host comes from ServiceHosts. Group 1 is the path after the
    // player host, up to the next quote.
    const TRegex player(ServiceHosts().Host(hkRuTubeVideo) + QStringLiteral("([^\"]*)"), TRegex::rfDotAll);
    QStringList files;
    player.ForEachMatch(page, [&](const TRegexMatch& m) {
        QString answer;
        // Each player path is looked up as path + ".xml" on RuTube's media host. The file address
        // is the text after the first "[CDATA[" up to the next "]".
        FetchPageText(ServiceHosts().Root(hkRuTubeMedia) + m.Group(1) + QStringLiteral(".xml"), answer);
        if (const QString file = ExtractBetween(answer, QStringLiteral("[CDATA["), QStringLiteral("]"));
            !file.isEmpty())
            files << file;
        return true;
    });
    // Exactly one file is played directly. Zero files add nothing here.
    if (files.size() == 1) {
        QStringList parts;
        for (const QString& caption : request.Captions)
            parts << CleanFileName(caption);
        // Each caption is cleaned separately, then the captions are joined with backslashes into a
        // folder path.
        QString name = parts.join(QLatin1Char('\\'));
        // Order matters: ", Episode " goes first so its comma vanishes. "Season 2, Episode 5"
        // becomes "Season 2e5" and then "s2e5".
        name = ReplaceAllUnicode(name, QStringLiteral(", Episode "), QStringLiteral("e"));
        name = ReplaceAllUnicode(name, QStringLiteral("Episode "), QStringLiteral("e"));
        name = ReplaceAllUnicode(name, QStringLiteral("Season "), QStringLiteral("s"));
        opening.FileURL = files.first();
        opening.FileName = name + QStringLiteral(".flv");
        return;
    }
    // Several files become rows numbered from 0 ("Файл 0", "Файл 1", …). "../" in an address is
    // replaced by the catalogue root.
    for (qsizetype i = 0; i < files.size(); ++i)
        opening.Rows.push_back({QStringLiteral("Файл %1").arg(i),
                                {},
                                ReplaceAllUnicode(files[i], QStringLiteral("../"), CatalogueRoot(ckForeign)),
                                {}});
}

} // namespace

TCatalogueOpening OpenForeignCatalogue(const TCatalogueRequest& request) {
    TCatalogueOpening opening;
    const QString& address = request.Address;
    // The root lists the index without fetching anything else.
    if (address == CatalogueRoot(ckForeign)) {
        ListIndex(opening);
        return opening;
    }
    // Any address containing "flv" is played directly, named after its last segment.
    if (address.contains(QLatin1String("flv"))) {
        opening.FileURL = address;
        opening.FileName = LastUrlSegment(address);
        return opening;
    }
    QString page;
    // A failed fetch returns an empty opening.
    if (!FetchPageText(address, page))
        return opening;
    // Line breaks are stripped so that patterns without DotAll can match across the whole page.
    page.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
    static const TRegex parts(QStringLiteral("(http.*\\/)(.*?)\\."));
    // Group 1 is the folder, up to the last slash followed by a name containing a dot.
    const QString base = parts.Match(address).Group(1);
    // Whatever lies between a closing table and the next opening one is cut out:
    // "</table><br><table" becomes "</table><table". The text after the last match is appended at
    // 172.
    static const TRegex between(QStringLiteral("</table>.*?<table"), TRegex::rfDotAll);
    QString joined;
    qsizetype from = 0;
    between.ForEachMatch(page, [&](const TRegexMatch& m) {
        joined += page.mid(from, m.Start - from) + QStringLiteral("</table><table");
        from = m.End;
        return true;
    });
    page = joined + page.mid(from);

    const bool onRuTube = page.contains(ServiceHosts().Host(hkRuTubeVideo));
    const bool viewed = page.contains(QStringLiteral("Просмотр"));
    // The three branches are not exclusive. A RuTube page without "Просмотр" and without the
    // contact address gets both file results and season rows.
    if (onRuTube)
        ListEpisodeFiles(page, request, opening);
    if (!viewed && !page.contains(ContactAddress()))
        ListSeasons(address, page, opening);
    // Only a viewing page with no RuTube player gets a description and episode rows.
    if (viewed && !onRuTube) {
        ReadDescription(base, page, request, opening);
        ListEpisodes(base, page, opening);
    }
    return opening;
}

} // namespace sonaris
