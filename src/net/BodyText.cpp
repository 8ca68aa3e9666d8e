/*
 * Turns response bytes into text. A charset named in the Content-Type header picks the decoder:
 * common spellings go to dedicated decoders and other names go to QStringDecoder. Without a usable
 * name, a byte-order mark decides, with code page 1251 as the fallback. JoinLinesCrLf then
 * rewrites line breaks as CR LF.
 */
#include "net/BodyText.h"

#include "core/Encoding.h"

#include <QList>
#include <QStringDecoder>

namespace sonaris {
namespace {

// Finds the charset parameter case-insensitively, strips surrounding quotes and lowercases the
// name: `text/html; Charset="UTF-8"` gives "utf-8", and no parameter gives empty.
QByteArray CharsetOf(const QByteArray& contentType) {
    for (const QByteArray& part : contentType.split(';')) {
        const QByteArray p = part.trimmed();
        if (p.toLower().startsWith("charset=")) {
            QByteArray name = p.mid(8).trimmed();
            if (name.size() >= 2 && (name.startsWith('"') || name.startsWith('\'')))
                name = name.mid(1, name.size() - 2);
            return name.trimmed().toLower();
        }
    }
    return {};
}

} // namespace

QString DecodeByContentType(const QByteArray& body, const QByteArray& contentType) {
    const QByteArray charset = CharsetOf(contentType);
    if (charset.isEmpty())
        return DecodeByByteOrderMark(body);
    if (charset == "utf-8" || charset == "utf8") {
        // A UTF-8 byte-order mark is dropped here too, so it never shows up as a stray character
        // at the start.
        const bool bom = body.startsWith("\xEF\xBB\xBF");
        return QString::fromUtf8(bom ? body.mid(3) : body);
    }
    if (charset == "windows-1251" || charset == "cp1251" || charset == "cp-1251" || charset == "win-1251")
        return FromCp1251(body);
    if (charset == "koi8-r" || charset == "koi8r")
        return FromKoi8(body);
    if (charset == "iso-8859-1" || charset == "latin1" || charset == "us-ascii")
        return QString::fromLatin1(body);
    // Any other name QStringDecoder knows is decoded by it; an unknown name falls to the
    // byte-order-mark path.
    QStringDecoder decoder(charset.constData());
    if (decoder.isValid())
        return decoder.decode(body);
    return DecodeByByteOrderMark(body);
}

QString DecodeByByteOrderMark(const QByteArray& body) {
    if (body.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(body.mid(3));
    // The marks are tested in this order, UTF-8 first, and each mark is dropped before decoding.
    if (body.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringConverter::Utf16LE);
        return d.decode(body.mid(2));
    }
    if (body.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringConverter::Utf16BE);
        return d.decode(body.mid(2));
    }
    return FromCp1251(body);
}

// Every line gets CR LF, the last one too, and a CR LF pair counts as one break: "a\nb" gives
// "a\r\nb\r\n", "a\r\n" stays "a\r\n", "a\r\rb" gives "a\r\n\r\nb\r\n", and empty text gives
// empty.
QString JoinLinesCrLf(const QString& text) {
    QString out;
    out.reserve(text.size() + text.size() / 32 + 2);
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype i = start;
        while (i < n && text[i] != QLatin1Char('\n') && text[i] != QLatin1Char('\r'))
            ++i;
        out += QStringView(text).mid(start, i - start);
        out += QLatin1String("\r\n");
        if (i < n && text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    return out;
}

} // namespace sonaris
