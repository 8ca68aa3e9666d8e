// The page parsers' cutting and cleaning rules. Positions follow the 1-based
// convention of the rules they implement: 0 means "absent".
#include "core/TextCutting.h"

#include "core/Encoding.h"
#include "core/WebEncoders.h"

#include <array>
#include <string_view>

namespace sonaris {
namespace {

// Position of sub in s counted from 1, 0 when absent; an empty sub also gives 0, so it counts as
// absent.
qsizetype Pos(const QString& sub, const QString& s) {
    if (sub.isEmpty())
        return 0;
    return s.indexOf(sub) + 1;
}

// A copy that treats a start before the text as its beginning and never reads past its end.
QString Copy(const QString& s, qsizetype index, qsizetype count) {
    if (index < 1)
        index = 1;
    if (count <= 0 || index > s.size())
        return {};
    return s.mid(index - 1, count);
}

// Ignores a span that starts outside s or has no positive count, so callers may pass counts
// computed from absent markers.
void Delete(QString& s, qsizetype index, qsizetype count) {
    if (index < 1 || count <= 0 || index > s.size())
        return;
    s.remove(index - 1, count);
}

// Trims spaces and control characters, not other Unicode white space.
QString TrimControl(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= ' ')
        ++b;
    while (e > b && s[e - 1].unicode() <= ' ')
        --e;
    return s.mid(b, e - b);
}

// Cuts everything up to and including the first Start (its length minus one
// characters when Start is absent), returns the text before the next End.
QString CutAfterStart(QString& t, const QString& start, const QString& end) {
    // With Start "<b>" absent, Pos gives 0 and two characters are cut. An absent End gives a count
    // of -1 below and an End at the very start 0: both return an empty text.
    Delete(t, 1, Pos(start, t) + start.size() - 1);
    return Copy(t, 1, Pos(end, t) - 1);
}

// Upper-case byte for each code page 1251 byte, found by decoding it, upper-casing in Unicode and
// encoding back; a byte whose upper case is not one character of the code page maps to itself.
struct TCp1251Upper {
    std::array<unsigned char, 256> Upper{};
    TCp1251Upper() {
        for (int b = 0; b < 256; ++b) {
            const char byte = static_cast<char>(b);
            const QString up = FromCp1251(QByteArrayView(&byte, 1)).toUpper();
            const QByteArray back = ToCp1251(up);
            Upper[b] = up.size() == 1 && FitsCp1251(up) ? static_cast<unsigned char>(back[0])
                                                        : static_cast<unsigned char>(b);
        }
    }
};

} // namespace

QString CutAtDelimiter(QString& S, const QString& Delim, bool Remove, bool IncludeDelim) {
    // Example: S "ab;cd", Delim ";": n is 2, Head "ab" ("ab;" with IncludeDelim). An absent Delim
    // gives n of -1 and a Delim at position 1 without IncludeDelim gives 0: nothing is cut and all
    // of S is returned.
    const qsizetype n = Pos(Delim, S) - 1 + (IncludeDelim ? Delim.size() : 0);
    QString head = n > 0 ? S.left(n) : QString();
    if (Remove && n > 0)
        S.remove(0, n);
    if (head.isEmpty())
        head = S;
    return head;
}

QString ExtractBetween(const QString& Source, const QString& StartMarker, const QString& EndMarker) {
    const qsizetype p = Pos(StartMarker, Source);
    const qsizetype q = Pos(EndMarker, Source);
    // Example: "a[b]c" with "[" and "]": p is 2, q is 4, so the copy starts at 3 with count 1 and
    // gives "b"; an EndMarker before the StartMarker makes the count negative and Copy returns
    // empty.
    return Copy(Source, p + StartMarker.size(), q - p - StartMarker.size());
}

QString ExtractBetweenDecoded(const QString& Source, const QString& StartMarker, const QString& EndMarker) {
    QString t = Source;
    return HtmlDecode(CutAfterStart(t, StartMarker, EndMarker));
}

QString ConsumeBetweenDecoded(QString& Source, const QString& StartMarker, const QString& EndMarker) {
    return HtmlDecode(CutAfterStart(Source, StartMarker, EndMarker));
}

bool DeleteSpan(QString& S, const QString& StartMarker, const QString& EndMarker) {
    const qsizetype before = S.size();
    const qsizetype p = Pos(StartMarker, S);
    const qsizetype q = Pos(EndMarker, S);
    // An EndMarker before the StartMarker makes the count negative, which Delete ignores.
    if (p > 0)
        Delete(S, p, q + EndMarker.size() - p);
    return S.size() < before;
}

QString ReplaceAllText(const QString& S, const QString& Find, const QString& Replace, bool CaseSensitive) {
    if (S.isEmpty())
        return {};
    if (Find.isEmpty())
        return S;
    static const TCp1251Upper table;
    const QByteArray s = ToCp1251(S);
    QByteArray find = ToCp1251(Find);
    const QByteArray repl = ToCp1251(Replace);
    // find is folded once below and s byte by byte during the match, both through the same table.
    auto fold = [&](char c) {
        const auto b = static_cast<unsigned char>(c);
        return CaseSensitive ? b : table.Upper[b];
    };
    for (char& c : find)
        c = static_cast<char>(fold(c));
    QByteArray out;
    out.reserve(s.size());
    qsizetype i = 0;
    while (i < s.size()) {
        qsizetype k = 0;
        if (i + find.size() <= s.size())
            while (k < find.size() && fold(s[i + k]) == static_cast<unsigned char>(find[k]))
                ++k;
        if (k == find.size()) {
            out += repl;
            // Jumping past the whole match keeps matches from overlapping: "aaa" with Find "aa"
            // gives one replacement.
            i += k;
        } else {
            out += s[i++];
        }
    }
    return FromCp1251(out);
}

QString ReplaceAllUnicode(const QString& S, const QString& Find, const QString& Replace, bool CaseSensitive) {
    if (Find.isEmpty())
        return S;
    QString out = S;
    return out.replace(Find, Replace, CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

QString RemoveChars(const QString& S, const QString& Chars) {
    QString out = S;
    for (QChar c : Chars)
        out = TrimControl(ReplaceAllUnicode(out, QString(c), QString()));
    return out;
}

QString DecodeHtmlEntities(const QString& S) {
    static const std::array<std::pair<const char16_t*, const char16_t*>, 7> entities{{
        {u"&quot;", u"\""},
        {u"&laquo;", u"«"},
        {u"&raquo;", u"»"},
        {u"&rsquo;", u"'"},
        {u"&ndash;", u"–"},
        {u"&mdash;", u"—"},
        {u"&amp;", u"&"},
    }};
    QString out = S;
    // &amp; comes last so that an "&" it produces cannot start another entity in this pass.
    for (const auto& [from, to] : entities)
        out = ReplaceAllUnicode(out, QString::fromUtf16(from), QString::fromUtf16(to));
    return out;
}

QString LettersOnly(const QString& S) {
    static const QString letters =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzабвгдеёжзийклмнопрстуфхцчшщъыьэюяэ");
    // The leading space is the "last kept" for the first letter, which no letter equals, and is
    // trimmed off at the end. Example: "Aa-b" gives "ab".
    QString out = QStringLiteral(" ");
    for (QChar c : S.toLower())
        if (letters.contains(c) && c != out.back())
            out += c;
    return TrimControl(out);
}

QString DigitsOnly(const QString& S) {
    QString out;
    for (QChar c : S)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

QString CapitalizeWords(const QString& S) {
    QString out = S.toLower();
    for (qsizetype i = 0; i < out.size(); ++i)
        if (out[i] != u' ' && (i == 0 || out[i - 1] == u' '))
            out[i] = out[i].toUpper();
    return out;
}

QString CleanFileName(const QString& S) {
    constexpr std::u16string_view removed = u"\n\r\"#'*/:<>?\\|";
    auto isRemoved = [&](char16_t c) { return removed.find(c) != std::u16string_view::npos; };
    // Most names need no cleaning: share the text instead of copying it.
    bool clean = S.isEmpty() || (S.front().unicode() > ' ' && S.back().unicode() > ' ');
    for (qsizetype i = 0; clean && i < S.size(); ++i) {
        const char16_t c = S[i].unicode();
        clean = !isRemoved(c) && (c != ' ' || i == 0 || S[i - 1] != u' ');
    }
    if (clean)
        return S;
    QString out;
    out.reserve(S.size());
    for (QChar c : S)
        if (!isRemoved(c.unicode()))
            out += c;
    // Runs after the filter, so spaces made adjacent by a removal merge too: "a / b" gives "a b".
    out.replace(QStringLiteral("  "), QStringLiteral(" "));
    return TrimControl(out);
}

} // namespace sonaris
