/*
 * Serves the JSON control endpoint of the test server. Requests are dispatched by method and path,
 * and recorded requests are serialised for reading back. Fault descriptions are parsed into TFault
 * and added to the server, and files can be published or withdrawn on the file host. Every answer
 * is a compact JSON body; errors carry "ok": false and a message.
 */
#include "standin/Internal.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace sonaris::standin {
namespace {

// Status defaults to 200, and documents are written compactly.
void Json(TReply& reply, const QJsonDocument& doc, int status = 200) {
    reply.Status = status;
    reply.ContentType = "application/json";
    reply.Body = doc.toJson(QJsonDocument::Compact);
}

void Ok(TReply& reply) {
    Json(reply, QJsonDocument(QJsonObject{{QStringLiteral("ok"), true}}));
}

void Fail(TReply& reply, int status, const QString& why) {
    Json(reply, QJsonDocument(QJsonObject{{QStringLiteral("ok"), false}, {QStringLiteral("error"), why}}),
         status);
}

} // namespace

TFault FaultFromJson(const QJsonObject& o) {
    TFault f;
    f.Host = o.value(QStringLiteral("host")).toString();
    f.PathPrefix = o.value(QStringLiteral("pathPrefix")).toString();
    // Missing fields fall back as follows: Times and CutAfterBytes to -1, RedirectStatus to 302,
    // other numbers to 0, strings to empty and flags to false.
    f.Times = o.value(QStringLiteral("times")).toInt(-1);
    f.DelayMs = o.value(QStringLiteral("delayMs")).toInt();
    // Byte counts are read as doubles and then converted, because toInt gives its default for
    // numbers outside the int range.
    f.BytesPerSecond = qint64(o.value(QStringLiteral("bytesPerSecond")).toDouble());
    f.ChunkDelayMs = o.value(QStringLiteral("chunkDelayMs")).toInt();
    f.CutAfterBytes = qint64(o.value(QStringLiteral("cutAfterBytes")).toDouble(-1));
    f.Status = o.value(QStringLiteral("status")).toInt();
    f.IgnoreRange = o.value(QStringLiteral("ignoreRange")).toBool();
    f.NoContentLength = o.value(QStringLiteral("noContentLength")).toBool();
    const QString enc = o.value(QStringLiteral("encoding")).toString();
    // Any encoding name other than "gzip" or "deflate", or none at all, gives no encoding.
    f.Encoding = enc == QLatin1String("gzip")      ? TBodyEncoding::Gzip
                 : enc == QLatin1String("deflate") ? TBodyEncoding::Deflate
                                                   : TBodyEncoding::None;
    f.RedirectTo = o.value(QStringLiteral("redirectTo")).toString();
    f.RedirectStatus = o.value(QStringLiteral("redirectStatus")).toInt(302);
    for (const auto& c : o.value(QStringLiteral("setCookies")).toArray())
        f.SetCookies << c.toString();
    f.RequireCookie = o.value(QStringLiteral("requireCookie")).toString();
    f.ChangeBody = o.value(QStringLiteral("changeBody")).toInt();
    f.IgnoreIfRange = o.value(QStringLiteral("ignoreIfRange")).toBool();
    f.LieRange = o.value(QStringLiteral("lieRange")).toString();
    f.ClaimLength = qint64(o.value(QStringLiteral("claimLength")).toDouble());
    return f;
}

QJsonObject RequestToJson(const TRecordedRequest& r) {
    QJsonArray headers;
    for (const auto& h : r.Headers)
        headers.append(QJsonArray{QString::fromLatin1(h.first), QString::fromUtf8(h.second)});
    return QJsonObject{{QStringLiteral("method"), r.Method},
                       {QStringLiteral("host"), r.Host},
                       {QStringLiteral("target"), r.Target},
                       {QStringLiteral("path"), r.Path},
                       {QStringLiteral("version"), r.Version},
                       {QStringLiteral("headers"), headers},
                       {QStringLiteral("body"), QString::fromUtf8(r.Body)},
                       {QStringLiteral("bodyBase64"), QString::fromLatin1(r.Body.toBase64())}};
}

// The control endpoint, for a stand-in running as its own program:
//   GET  /requests            the record, a JSON array
//   POST /requests/clear      empties it
//   POST /faults              adds the fault in the JSON body
//   POST /faults/clear        removes every fault
//   PUT  /files/PATH          publishes the body at /PATH of the file host (?type=...)
//   DELETE /files/PATH        withdraws it
//   GET  /status              {"ok":true,"port":N}
void AnswerControl(TStandIn& server, const TRecordedRequest& request, TReply& reply) {
    const QString& m = request.Method;
    const QString& p = request.Path;
    // Paths must match exactly; a trailing slash or another suffix falls through to 404.
    if (m == QLatin1String("GET") && p == QLatin1String("/requests")) {
        QJsonArray all;
        for (const auto& r : server.Requests())
            all.append(RequestToJson(r));
        Json(reply, QJsonDocument(all));
    } else if (m == QLatin1String("POST") && p == QLatin1String("/requests/clear")) {
        server.ClearRequests();
        Ok(reply);
    } else if (m == QLatin1String("POST") && p == QLatin1String("/faults")) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(request.Body, &error);
        // A body that is not a JSON object is refused with 400, and the message includes the
        // parser's error text.
        if (!doc.isObject())
            return Fail(reply, 400, QStringLiteral("Ожидался объект JSON: %1").arg(error.errorString()));
        server.AddFault(FaultFromJson(doc.object()));
        Ok(reply);
    } else if (m == QLatin1String("POST") && p == QLatin1String("/faults/clear")) {
        server.ClearFaults();
        Ok(reply);
    } else if ((m == QLatin1String("PUT") || m == QLatin1String("POST")) &&
               p.startsWith(QLatin1String("/files/"))) {
        const QString type = request.Param(QStringLiteral("type"));
        // mid(6) keeps the leading slash: "/files/a/b.mp3" publishes "/a/b.mp3".
        server.PutFile(p.mid(6), request.Body,
                       type.isEmpty() ? QByteArray("application/octet-stream") : type.toUtf8());
        Ok(reply);
    } else if (m == QLatin1String("DELETE") && p.startsWith(QLatin1String("/files/"))) {
        server.RemoveFile(p.mid(6));
        Ok(reply);
    } else if (m == QLatin1String("GET") && p == QLatin1String("/status")) {
        Json(reply, QJsonDocument(
                        QJsonObject{{QStringLiteral("ok"), true}, {QStringLiteral("port"), server.Port()}}));
    } else {
        // Any other method and path pair gets 404, naming both.
        Fail(reply, 404, QStringLiteral("Нет такой команды: %1 %2").arg(m, p));
    }
}

} // namespace sonaris::standin
