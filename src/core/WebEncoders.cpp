// The URL and HTML encoders whose exact behaviour the page parsers rely on.
#include "core/WebEncoders.h"

#include "core/Encoding.h"

namespace sonaris {
namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Bytes from 128 up match none of these ranges and are always escaped.
bool KeptByUrlEncode(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           QByteArrayView("!$'()*-.@_").contains(c);
}

} // namespace

QString UrlEncode(const QByteArray& Bytes) {
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(Bytes.size() * 3);
    for (char c : Bytes) {
        if (KeptByUrlEncode(c)) {
            out += QLatin1Char(c);
        } else if (c == ' ') {
            out += u'+';
        } else {
            // Cast before shifting so a byte from 128 up yields its two hex digits: "a b/" gives
            // "a+b%2F".
            const auto b = static_cast<unsigned char>(c);
            out += u'%';
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 15]);
        }
    }
    return out;
}

QByteArray UrlDecodeBytes(const QByteArray& S, bool* ok) {
    QByteArray out;
    out.reserve(S.size());
    for (qsizetype i = 0; i < S.size(); ++i) {
        const char c = S[i];
        if (c == '+') {
            out += ' ';
        } else if (c != '%') {
            out += c;
        } else if (i + 1 < S.size() && S[i + 1] == '%') {
            out += '%';
            ++i;
        } else if (i + 2 < S.size() && HexValue(S[i + 1]) >= 0 && HexValue(S[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(S[i + 1]) * 16 + HexValue(S[i + 2]));
            i += 2;
        } else {
            if (ok)
                *ok = false;
            return {};
        }
    }
    if (ok)
        *ok = true;
    return out;
}

QString UrlDecode(const QString& S, bool* ok) {
    bool decoded = false;
    // The text's UTF-8 bytes are decoded, so non-ASCII characters written unescaped pass through
    // as their UTF-8 bytes.
    const QByteArray bytes = UrlDecodeBytes(S.toUtf8(), &decoded);
    if (ok)
        *ok = decoded;
    return decoded ? DecodeStoredText(bytes) : S;
}

QString HtmlDecode(const QString& S) {
    if (!S.contains(u'&'))
        return S; // nothing to decode: the text is shared, not copied
    return HtmlDecode(QStringView(S));
}

QString HtmlDecode(QStringView S) {
    const qsizetype n = S.size();
    qsizetype amp = S.indexOf(u'&');
    if (amp < 0)
        return S.toString();
    QString out;
    out.reserve(n);
    auto at = [&](qsizetype i, QLatin1StringView word) { return S.mid(i).startsWith(word); };
    qsizetype from = 0; // start of the text not yet copied
    // Each pass copies the text between from and the "&" at i, decodes what follows, and leaves i
    // on the last character consumed; from = i + 1 then restarts right after it.
    for (qsizetype i = amp; i >= 0; i = S.indexOf(u'&', from)) {
        out += S.mid(from, i - from);
        if (at(i + 1, QLatin1StringView("amp;"))) {
            out += u'&';
            i += 4;
        } else if (at(i + 1, QLatin1StringView("lt;")) || at(i + 1, QLatin1StringView("gt;"))) {
            // Both entities are three characters long, so one branch serves both, telling them
            // apart by their first letter.
            out += S[i + 1] == u'l' ? u'<' : u'>';
            i += 3;
        } else if (at(i + 1, QLatin1StringView("quot;"))) {
            out += u'"';
            i += 5;
        } else if (i + 1 < n && S[i + 1] == u'#') {
            qsizetype j = i + 2;
            // Only ASCII digits count, since isDigit also accepts other scripts' digits.
            while (j < n && S[j].isDigit() && S[j].unicode() < 128)
                ++j;
            if (j > i + 2 && j < n && S[j] == u';') {
                bool fits = false;
                const qint64 number = S.mid(i + 2, j - i - 2).toLongLong(&fits);
                // A number too large for 64 bits leaves fits false and also gives a space: "&#39;"
                // gives "'", "&#160;" a space.
                out += fits && number == 39 ? u'\'' : u' ';
                i = j;
            } else {
                // Only the "&" is written and from moves past it, so "&#x27;" keeps its "#x27;" as
                // plain text.
                out += u'&'; // not a numeric reference: kept as it is
            }
        } else {
            out += u'&';
        }
        from = i + 1;
    }
    out += S.mid(from);
    return out;
}

} // namespace sonaris
