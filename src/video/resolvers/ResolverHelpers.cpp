/*
 * Helpers shared by the resolvers: two ways to fetch a page as text, two ways to cut a value out
 * of text, and a repair for text read in the wrong code page.
 */
#include "core/Encoding.h"
#include "core/FileHelpers.h"
#include "core/TextCutting.h"
#include "net/BodyText.h"
#include "net/HttpClient.h"
#include "video/resolvers/Resolvers.h"

#include <QStringDecoder>

namespace sonaris {

QString FetchVideoPage(THttpClient& client, const QString& url) {
    // The body is decoded by StreamToString alone; the response headers play no part.
    return StreamToString(client.Get(url).Body);
}

QString GetVideoText(THttpClient& client, const QString& url) {
    const THttpResponse answer = client.Get(url);
    // Here, unlike FetchVideoPage, the Content-Type header chooses the decoding.
    return DecodeByContentType(answer.Body, answer.Header("Content-Type"));
}

QString MarkedValue(const QString& text, const QString& startMarker, const QString& endMarker) {
    return text.contains(startMarker) ? ExtractBetweenDecoded(text, startMarker, endMarker) : QString();
}

QString LinkParameter(const QString& link, const QString& marker) {
    const qsizetype at = link.indexOf(marker);
    if (at < 0)
        return {};
    const QString rest = link.mid(at + marker.size());
    // "…?docid=42&hl=ru" with marker "docid=" gives "42". With no "&" after the marker, the rest
    // of the link is returned.
    return rest.left(rest.indexOf(QLatin1Char('&')) < 0 ? rest.size() : rest.indexOf(QLatin1Char('&')));
}

QString RepairUtf8(const QString& text) {
    // Only text whose every character exists in code page 1251 can be misread UTF-8. Such text is
    // turned back into bytes and decoded as UTF-8; invalid UTF-8 leaves the text unchanged.
    if (!FitsCp1251(text))
        return text;
    const QByteArray bytes = ToCp1251(text);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    return utf8.hasError() ? text : decoded;
}

} // namespace sonaris
