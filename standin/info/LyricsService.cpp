// The lyrics service: "/api.php?func=getSong&artist=A&song=S&fmt=text"
// answers the words of a demo song as plain text, artist and song written
// with capitals and "_" for spaces as the service expects; a song it does not
// have gets its "Not found".
#include "core/ServiceHosts.h"
#include "standin/StandIn.h"
#include "standin/demo/DemoCatalogue.h"

namespace sonaris::standin {
namespace {

QString Form(const QString& text) {
    QString out = text.toLower();
    for (qsizetype i = 0; i < out.size(); ++i)
        if (i == 0 || out[i - 1] == QLatin1Char(' '))
            out[i] = out[i].toUpper();
    return out.replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString Words(const TDemoSong& song) {
    return QStringLiteral("%1\n\nПервый куплет песни «%1»,\nкоторую поёт %2.\n\nПрипев:\n%1, %1,\n"
                          "демонстрационные слова.\n\nВторой куплет, %3 секунд музыки.\n")
        .arg(song.Title, song.Artist)
        .arg(song.Duration);
}

void AnswerLyrics(TStandIn&, const TRecordedRequest& q, TReply& reply) {
    if (q.Path != QLatin1String("/api.php") || q.Param(QStringLiteral("func")) != QLatin1String("getSong")) {
        reply.Status = 404;
        reply.SetText(QStringLiteral("Not found"), "text/plain; charset=utf-8");
        return;
    }
    const QString artist = q.Param(QStringLiteral("artist"));
    const QString title = q.Param(QStringLiteral("song"));
    for (const TDemoSong& song : TDemoCatalogue::Instance().Songs())
        if (Form(song.Artist) == artist && Form(song.Title) == title) {
            reply.SetText(Words(song), "text/plain; charset=utf-8");
            return;
        }
    reply.SetText(QStringLiteral("Not found"), "text/plain; charset=utf-8");
}

SONARIS_STANDIN_SERVICE(Lyrics, HostOf(hkLyrics), AnswerLyrics);

} // namespace
} // namespace sonaris::standin
