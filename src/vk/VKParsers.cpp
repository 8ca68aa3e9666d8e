#include "vk/VKParsers.h"

#include "core/Regex.h"
#include "core/TextCutting.h"
#include "core/WebEncoders.h"

#include <cstring>
#include <initializer_list>
#include <limits>

namespace sonaris {
namespace {

// The site's placeholders for a missing artist and a missing title.
const QString kUnknownArtist = QStringLiteral("Неизвестен");
const QString kUntitled = QStringLiteral("Без названия");

const TRegex& SummaryPattern() {
    static const TRegex re(QStringLiteral(R"re("summary":"(.*?)\()re"),
                           TRegex::rfCaseless | TRegex::rfDotAll);
    return re;
}

const TRegex& SearchEntryPattern() {
    static const TRegex re(
        QStringLiteral(
            R"re(operate\(.*?,(.*?),(.*?),.(.*?).,(.*?)\).*?performer.*?.">(.*?)<.*?>&nbsp;-&nbsp;<.*?>(?!<)(.*?)<)re"),
        TRegex::rfCaseless | TRegex::rfDotAll);
    return re;
}

const TRegex& RealOffsetPattern() {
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
    static const TRegex re(QStringLiteral(R"re(\[(\w*?),"(.*?)","(.*?)")re"),
                           TRegex::rfCaseless | TRegex::rfDotAll);
    return re;
}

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
    if (i == text.size()) {
        return false;
    }
    qint64 n = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9') {
            return false;
        }
        n = n * 10 + (text[i].unicode() - u'0');
        if (n > qint64(std::numeric_limits<int>::max()) + 1) {
            return false;
        }
    }
    n = negative ? -n : n;
    if (n > std::numeric_limits<int>::max()) {
        return false;
    }
    value = int(n);
    return true;
}

// The digits at the start of text as a number: 0 when it starts with none or
// when they do not fit.
int LeadingNumber(QStringView text) {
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

// Entry texts are short and many: their characters are copied and searched
// inline, as a library call per piece costs more than the work itself.
void CopyUnits(char16_t* to, const char16_t* from, qsizetype n) {
    for (; n >= 4; n -= 4, to += 4, from += 4) {
        std::memcpy(to, from, 8);
    }
    for (; n > 0; --n) {
        *to++ = *from++;
    }
}

qsizetype IndexOf(QStringView text, char16_t c, qsizetype from = 0) {
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i].unicode() == c) {
            return i;
        }
    }
    return -1;
}

// QStringView::trimmed without a library call per end: below U+1680 (OGHAM
// SPACE MARK) the only spaces outside ASCII are U+0085 and U+00A0.
bool IsSpace(char16_t c) {
    if (c < 0x80) {
        return c == u' ' || (c >= u'\t' && c <= u'\r');
    }
    if (c < 0x1680) {
        return c == 0x85 || c == 0xA0;
    }
    return QChar::isSpace(c);
}

QStringView Trimmed(QStringView text) {
    const auto* units = reinterpret_cast<const char16_t*>(text.data());
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && IsSpace(units[from])) {
        ++from;
    }
    while (to > from && IsSpace(units[to - 1])) {
        --to;
    }
    return text.sliced(from, to - from);
}

// The pieces joined into one new text.
QString Joined(std::initializer_list<QStringView> pieces) {
    qsizetype size = 0;
    for (QStringView piece : pieces) {
        size += piece.size();
    }
    QString out(size, Qt::Uninitialized);
    auto* to = reinterpret_cast<char16_t*>(out.data());
    for (QStringView piece : pieces) {
        CopyUnits(to, reinterpret_cast<const char16_t*>(piece.data()), piece.size());
        to += piece.size();
    }
    return out;
}

// A text as HtmlDecode gives it back.
QString Decoded(QStringView text) {
    return IndexOf(text, u'&') >= 0 ? HtmlDecode(text) : Joined({text});
}

QString Unslash(QString text) {
    return text.replace(QStringLiteral("\\/"), QStringLiteral("/"));
}

// Stripping as DeleteSpan with "<" and ">" in a loop does it, in one pass: what
// is already kept holds neither "<" nor ">", so each round's first "<" and
// first ">" lie in the rest. Text without a tag comes back as it is; otherwise
// the result is built in storage.
QStringView StripTagsView(QStringView text, QString& storage) {
    qsizetype open = IndexOf(text, u'<');
    if (open < 0) {
        return text;
    }
    storage.resize(text.size()); // room for the most that can be kept
    auto* kept = reinterpret_cast<char16_t*>(storage.data());
    const auto* units = reinterpret_cast<const char16_t*>(text.data());
    qsizetype size = 0;
    qsizetype from = 0; // start of the text not yet looked at
    for (; open >= 0; open = IndexOf(text, u'<', from)) {
        const qsizetype close = IndexOf(text, u'>', from);
        if (close < open) { // no ">", or one before the "<": the stripping stops
            break;
        }
        CopyUnits(kept + size, units + from, open - from);
        size += open - from;
        from = close + 1;
    }
    if (from == 0) {
        return text;
    }
    CopyUnits(kept + size, units + from, text.size() - from);
    size += text.size() - from;
    return QStringView(storage).first(size);
}

} // namespace

QString StripTags(const QString& text) {
    QString storage;
    const QStringView stripped = StripTagsView(text, storage);
    return stripped.data() == text.data() && stripped.size() == text.size() ? text : stripped.toString();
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
    const QString digits = DigitsOnly(StripTags(summary.Group(1)));
    if (!ReadDecimal(digits, page.Total)) {
        page.Total = 1000;
    }

    page.Entries.reserve(100); // the site sends up to 100 rows a page
    SearchEntryPattern().ForEachMatch(subject, [&](const TRegexMatch& m) {
        const QStringView artist = m.GroupView(5);
        const QStringView title = m.GroupView(6);
        if (artist == kUnknownArtist || title == kUntitled) {
            return true;
        }
        TVKAudioEntry entry;
        if (!ReadDecimal(m.GroupView(4), entry.Duration)) {
            page.Error = QStringLiteral("«%1» не является целым числом").arg(m.GroupView(4));
            return false;
        }
        entry.Artist = Decoded(Trimmed(artist));
        entry.Title = Decoded(Trimmed(title));
        entry.URL = Joined({u"http://cs", m.GroupView(1), u".", siteDomain, u"/u", m.GroupView(2), u"/audio/",
                            m.GroupView(3), u".mp3"});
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
    const qsizetype from = at + 7;
    const qsizetype end = address.indexOf(u'&', from);
    return address.mid(from, end < 0 ? -1 : end - from);
}

QString CompleteListAddress(const QString& address) {
    QString s = address;
    if (!s.contains(QStringLiteral("act=getpages"))) {
        s += QStringLiteral("&act=getpages");
    }
    if (!s.contains(QStringLiteral("offset"))) {
        s += QStringLiteral("&offset=0");
    }
    return s;
}

TVKListPage ParseAudioListPage(const QString& text, const QString& requestedOffset) {
    TVKListPage page;
    const TRegexSubject subject(text);
    const TRegexMatch offset = RealOffsetPattern().Match(subject);
    page.Offset = offset.Valid() ? offset.Group(1) : QStringLiteral("0");
    if (page.Offset != requestedOffset) {
        return page;
    }
    QString storage;
    page.Entries.reserve(100); // the site sends up to 100 rows a page
    ListEntryPattern().ForEachMatch(subject, [&](const TRegexMatch& m) {
        TVKAudioEntry entry;
        entry.URL = Joined({m.GroupView(1)});
        entry.Duration = LeadingNumber(m.GroupView(2));
        entry.Artist = Decoded(Trimmed(StripTagsView(m.GroupView(3), storage)));
        entry.Title = Decoded(Trimmed(StripTagsView(m.GroupView(4), storage)));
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
    QString list = text.mid(at + start.size());
    const qsizetype end = list.indexOf(QStringLiteral("]]"));
    if (end >= 0) {
        list.truncate(end);
    }
    list = u'[' + list + u']';

    FriendPattern().ForEachMatch(list, [&](const TRegexMatch& m) {
        TVKFriend item;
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
        video->PageURL = QStringLiteral("http://") + siteHost + QStringLiteral("/video") + m.Group(2);
        video->Title = HtmlDecode(Unslash(StripTags(m.Group(3))));
        video->Duration = StripTags(m.Group(5));
        video->Description = Unslash(StripTags(m.Group(4)));
        video->ID = QStringLiteral("vk") + m.Group(2);
        videos.push_back(std::move(video));
        return true;
    });
    return videos;
}

} // namespace sonaris
