// The site's video search answer and the page of one video.
#include "core/Regex.h"
#include "core/TextCutting.h"
#include "core/WebEncoders.h"
#include "vk/VKParsers.h"

namespace sonaris {
namespace {

const TRegex& SearchEntryPattern() {
    // Each static local is compiled on its first call only. The groups are: 1 host, 2 vtag, 3
    // vkid, 4 md_title, 5 ltag, 6 the link after aimage, and 7 the ainfo text. Lazy .*? with
    // DotAll ties each field to the nearest following one, even across lines.
    static const TRegex re(
        QStringLiteral(
            R"re("host.":."(.*?).".*?vtag.":."(.*?)-.".*?vkid.":."(.*?).".*?md_title.":."(.*?).".*?ltag.":."(.*?).".*?aimage.">.*?<a href=."(.*?).".*?ainfo.">(.*?)<..div>)re"),
        TRegex::rfCaseless | TRegex::rfDotAll);
    return re;
}

const TRegex& VideoPagePattern() {
    // The groups are: 1 the title after "&raquo; ", 2 host, 3 vtag, 4 vkid and 5 uid.
    static const TRegex re(
        QStringLiteral(
            R"re(<h1>.*?video.php.*?&raquo; (.*?)<\/h1>.*?host:'(.*?)'.*?vtag:'(.*?)'.*?vkid:'(.*?)'.*?uid: '(.*?)')re"),
        TRegex::rfCaseless | TRegex::rfDotAll);
    return re;
}

} // namespace

TVKVideoSearchPage ParseVideoSearchPage(const QString& text, const QString& siteHost) {
    TVKVideoSearchPage page;
    SearchEntryPattern().ForEachMatch(text, [&](const TRegexMatch& m) {
        bool ok = false;
        // Tags are stripped before percent-decoding. A failure records the raw group 4 and returns
        // false, which stops ForEachMatch, so only the earlier results are kept.
        const QString title = UrlDecode(StripTags(m.Group(4)), &ok);
        if (!ok) {
            page.Error = QStringLiteral("Неверная кодировка названия видео: «%1»").arg(m.Group(4));
            return false;
        }
        const QString host = m.Group(1);
        auto video = std::make_unique<TVideoFile>();
        video->Source = vsVKontakte;
        video->ThumbnailURL = QStringLiteral("http://") + host + QStringLiteral("/assets/thumbnails/") +
                              m.Group(5) + m.Group(3) + QStringLiteral(".160.vk.jpg");
        video->PageURL = QStringLiteral("http://") + siteHost + QLatin1Char('/') + m.Group(6);
        video->Title = HtmlDecode(title);
        const QString info = m.Group(7);
        // Duration is set only when the info text carries that colour marker; otherwise it keeps
        // its default.
        if (info.contains(QStringLiteral("color:#000")))
            video->Duration = ExtractBetweenDecoded(info, QStringLiteral(">"), QStringLiteral("<"));
        video->ID = QStringLiteral("vk") + m.Group(2);
        video->FileURL = QStringLiteral("http://") + host + QStringLiteral("/assets/videos/") + m.Group(2) +
                         QLatin1Char('-') + m.Group(3) + QStringLiteral(".vk.flv");
        page.Videos.push_back(std::move(video));
        return true;
    });
    return page;
}

FullLinkRes ParseVideoPage(const QString& text, const QString& siteDomain) {
    FullLinkRes link;
    // A withdrawn video returns the notice in FileName and an empty URL, before any pattern
    // matching.
    if (text.contains(QStringLiteral("not_licensed"))) {
        link.FileName = QStringLiteral("Это видео изъято из публичного доступа.");
        return link;
    }
    const TRegexMatch m = VideoPagePattern().Match(RemoveLineBreaks(text));
    // With no match, both fields stay empty, which marks a page that is not a video page.
    if (!m.Valid())
        return link;
    link.FileName = HtmlDecode(m.Group(1)) + QStringLiteral(".flv");
    const QString host = m.Group(2);
    if (host.contains(QLatin1Char('.')))
        link.URL = QStringLiteral("http://") + host + QStringLiteral("/assets/videos/") + m.Group(3) +
                   m.Group(4) + QStringLiteral(".vk.flv");
    else
        link.URL = QStringLiteral("http://cs") + host + QLatin1Char('.') + siteDomain + QStringLiteral("/u") +
                   m.Group(5) + QStringLiteral("/video/") + m.Group(3) + QStringLiteral(".flv");
    return link;
}

} // namespace sonaris
