/*
 * Turns the site's pages into plain records with fixed regular expressions. ParseSearchPage reads
 * the result count and the search rows and builds each storage address; ParseAudioListPage reads a
 * user list page only when its offset is the one asked for; ParseFriendsPage and
 * ParseVideoListPage read friends and video rows. A row the numeric helpers cannot read sets Error
 * and ends the matching, so the records before it are kept. StripTags, ReadDecimal and
 * LeadingNumber clean captured text before it is stored.
 */
#include "vk/VKParsers.h"

#include "core/Regex.h"
#include "core/TextCutting.h"
#include "core/WebEncoders.h"

#include <limits>

namespace sonaris {
namespace {

// The site's placeholders for a missing artist and a missing title.
const QString kUnknownArtist = QStringLiteral("Неизвестен");
const QString kUntitled = QStringLiteral("Без названия");

// Captures the text from "summary":" up to the first opening parenthesis, which holds the result
// count.
const TRegex& SummaryPattern() {
    static const TRegex re(QStringLiteral(R"re("summary":"(.*?)\()re"),
                           TRegex::rfCaseless | TRegex::rfDotAll);
    return re;
}

// As used below, groups 1 to 6 are server number, owner, file, duration, artist and title.
const TRegex& SearchEntryPattern() {
    static const TRegex re(
        QStringLiteral(
            R"re(operate\(.*?,(.*?),(.*?),.(.*?).,(.*?)\).*?performer.*?.">(.*?)<.*?>&nbsp;-&nbsp;<.*?>(?!<)(.*?)<)re"),
        TRegex::rfCaseless | TRegex::rfDotAll);
    return re;
}

const TRegex& RealOffsetPattern() {
    // The offset the site actually served, compared with the one requested.
    static const TRegex re(QStringLiteral(R"re(realOffset = (\d*))re"));
    return re;
}

const TRegex& ListEntryPattern() {
    static const TRegex re(
        QStringLiteral(
            R"re(operate\(.*?,.(.*?).,(.*?)\).*?performer.*?>(.*?)<\/b>.*?title.*?>(?!<)(.*?)<)re"),
        TRegex::rfCaseless | TRegex::rfDotAll);
    return re;
}

const TRegex& FriendPattern() {
    // Groups are id, name and a third field that is not read.
    static const TRegex re(QStringLiteral(R"re(\[(\w*?),"(.*?)","(.*?)")re"),
                           TRegex::rfCaseless | TRegex::rfDotAll);
    return re;
}

// Groups are thumbnail, video id, title, description and duration, in that order.
const TRegex& VideoEntryPattern() {
    static const TRegex re(
        QStringLiteral(
            R"re(img src="(.*?)".*?<a href="video(.*?)">(.*?)</a.*?<div class="adesc.*?>(.*?)</div.*?<div class="ainfo.*?>(.*?)</b)re"),
        TRegex::rfCaseless | TRegex::rfDotAll);
    return re;
}

// A whole decimal integer as the site writes one: leading blanks, an optional
// sign, digits, nothing after them; false when it does not fit 32 bits.
bool ReadDecimal(QStringView text, int& value) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // An empty text, or a sign with no digits after it, is rejected.
    if (i == text.size()) {
        return false;
    }
    qint64 n = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') {
            return false;
        }
        n = n * 10 + (text[i].unicode() - u'0');
        // The limit allows one above int max while reading, so "-2147483648" still fits but
        // "2147483648" is rejected at the check below.
        if (n > qint64(std::numeric_limits<int>::max()) + 1) {
            return false;
        }
    }
    n = negative ? -n : n;
    // For example " 42" gives 42, while "42 " fails at the blank.
    if (n > std::numeric_limits<int>::max()) {
        return false;
    }
    value = int(n);
    return true;
}

// The digits at the start of text as a number: 0 when it starts with none or
// when they do not fit.
int LeadingNumber(QStringView text) {
    // For example "215abc" gives 215, "abc" gives 0 and "99999999999" gives 0.
    qint64 n = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') {
            break;
        }
        n = n * 10 + (c.unicode() - u'0');
        if (n > std::numeric_limits<int>::max()) {
            return 0;
        }
    }
    return int(n);
}

// Turns escaped slashes back into plain ones, e.g. "a\/b" becomes "a/b".
QString Unslash(QString text) {
    return text.replace(QStringLiteral("\\/"), QStringLiteral("/"));
}

} // namespace

// Cutting "<" ... ">" spans as DeleteSpan does in a loop, in one pass: what
// is kept holds neither "<" nor ">", so each round's first "<" and first ">"
// lie in the rest.
QString StripTags(const QString& text) {
    QString kept;
    qsizetype from = 0; // start of the text not yet looked at
    for (qsizetype open = text.indexOf(u'<'); open >= 0; open = text.indexOf(u'<', from)) {
        const qsizetype close = text.indexOf(u'>', from);
        // For example "a<b>c" gives "ac", "a<b" stays "a<b", and "x>y<z>w" is returned whole
        // because its first ">" comes before the first "<".
        if (close < open) { // no ">", or one before the "<": the stripping stops
            break;
        }
        kept += QStringView(text).sliced(from, open - from);
        from = close + 1;
    }
    kept += QStringView(text).sliced(from);
    return kept;
}

QString RemoveLineBreaks(const QString& text) {
    QString s = text;
    s.remove(u'\n');
    s.remove(u'\r');
    return s;
}

TVKSearchPage ParseSearchPage(const QString& text, const QString& siteDomain) {
    TVKSearchPage page;
    const TRegexSubject subject(text);
    const TRegexMatch summary = SummaryPattern().Match(subject);
    if (!summary.Valid()) {
        return page;
    }
    page.SummaryFound = true;
    // Only the digits are kept, so a count written as "1 234" reads as 1234.
    const QString digits = DigitsOnly(StripTags(summary.Group(1)));
    if (!ReadDecimal(digits, page.Total)) {
        // A count that is missing or too large for an int is taken as 1000.
        page.Total = 1000;
    }

    page.Entries.reserve(100); // the site sends up to 100 rows a page
    SearchEntryPattern().ForEachMatch(subject, [&](const TRegexMatch& m) {
        const QStringView artist = m.GroupView(5);
        const QStringView title = m.GroupView(6);
        // Rows showing the site's placeholder artist or title are skipped, not treated as errors.
        if (artist == kUnknownArtist || title == kUntitled) {
            return true;
        }
        TVKAudioEntry entry;
        // A duration that is not a whole number sets Error and ends the rows; the entries before
        // it remain.
        if (!ReadDecimal(m.GroupView(4), entry.Duration)) {
            page.Error = QStringLiteral("«%1» не является целым числом").arg(m.GroupView(4));
            return false;
        }
        entry.Artist = HtmlDecode(artist.trimmed());
        entry.Title = HtmlDecode(title.trimmed());
        entry.URL = QStringLiteral("http://cs%1.%2/u%3/audio/%4.mp3")
                        .arg(m.GroupView(1), siteDomain, m.GroupView(2), m.GroupView(3));
        page.Entries.push_back(std::move(entry));
        return true;
    });
    return page;
}

QString ListAddressOffset(const QString& address) {
    const qsizetype at = address.indexOf(QStringLiteral("offset="));
    if (at < 0) {
        return QString();
    }
    // Seven is the length of "offset="; for example "...&offset=200&x=1" gives "200", and an
    // address without it gives an empty text.
    const qsizetype from = at + 7;
    const qsizetype end = address.indexOf(u'&', from);
    return address.mid(from, end < 0 ? -1 : end - from);
}

QString CompleteListAddress(const QString& address) {
    QString s = address;
    if (!s.contains(QStringLiteral("act=getpages"))) {
        s += QStringLiteral("&act=getpages");
    }
    // Any "offset" in the address, even without "=", counts as present; "...?id=5" becomes
    // "...?id=5&act=getpages&offset=0".
    if (!s.contains(QStringLiteral("offset"))) {
        s += QStringLiteral("&offset=0");
    }
    return s;
}

TVKListPage ParseAudioListPage(const QString& text, const QString& requestedOffset) {
    TVKListPage page;
    const TRegexSubject subject(text);
    const TRegexMatch offset = RealOffsetPattern().Match(subject);
    // A page with no realOffset counts as offset "0"; a page whose offset differs from the one
    // requested yields no entries at all.
    page.Offset = offset.Valid() ? offset.Group(1) : QStringLiteral("0");
    if (page.Offset != requestedOffset) {
        return page;
    }
    page.Entries.reserve(100); // the site sends up to 100 rows a page
    ListEntryPattern().ForEachMatch(subject, [&](const TRegexMatch& m) {
        TVKAudioEntry entry;
        entry.URL = m.Group(1);
        // The duration is the leading digits of its field, 0 when there are none, and never an
        // error.
        entry.Duration = LeadingNumber(m.GroupView(2));
        entry.Artist = HtmlDecode(StripTags(m.Group(3)).trimmed());
        entry.Title = HtmlDecode(StripTags(m.Group(4)).trimmed());
        page.Entries.push_back(std::move(entry));
        return true;
    });
    return page;
}

TVKFriendsPage ParseFriendsPage(const QString& text) {
    TVKFriendsPage page;
    const QString start = QStringLiteral("list:[[");
    const qsizetype at = text.indexOf(start);
    if (at < 0) {
        return page;
    }
    // The text between "list:[[" and "]]" is rewrapped so every item starts with "[" again:
    // 1,"A","x"],[2,"B","y" becomes [1,"A","x"],[2,"B","y"].
    QString list = text.mid(at + start.size());
    const qsizetype end = list.indexOf(QStringLiteral("]]"));
    if (end >= 0) {
        list.truncate(end);
    }
    list = u'[' + list + u']';

    FriendPattern().ForEachMatch(list, [&](const TRegexMatch& m) {
        TVKFriend item;
        // An id that is not a whole number sets Error and stops; the friends before it are kept.
        if (!ReadDecimal(m.GroupView(1), item.Id)) {
            page.Error = QStringLiteral("«%1» не является целым числом").arg(m.Group(1));
            return false;
        }
        item.Name = m.Group(2);
        page.Friends.push_back(std::move(item));
        return true;
    });
    return page;
}

std::vector<std::unique_ptr<TVideoFile>> ParseVideoListPage(const QString& text, const QString& siteHost) {
    std::vector<std::unique_ptr<TVideoFile>> videos;
    VideoEntryPattern().ForEachMatch(text, [&](const TRegexMatch& m) {
        auto video = std::make_unique<TVideoFile>();
        video->Source = vsVKontakte;
        video->ThumbnailURL = Unslash(StripTags(m.Group(1)));
        // The page address and the ID both come from the same captured video id.
        video->PageURL = QStringLiteral("http://") + siteHost + QStringLiteral("/video") + m.Group(2);
        video->Title = HtmlDecode(Unslash(StripTags(m.Group(3))));
        video->Duration = StripTags(m.Group(5));
        // Escaped slashes are undone in the thumbnail, title and description, but not in the
        // duration.
        video->Description = Unslash(StripTags(m.Group(4)));
        video->ID = QStringLiteral("vk") + m.Group(2);
        videos.push_back(std::move(video));
        return true;
    });
    return videos;
}

} // namespace sonaris
