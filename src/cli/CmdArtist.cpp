// "artist NAME [--json]": what the artist window shows: the name as the
// service writes it, the biography, similar artists, albums and top tracks.
#include "cli/CliCommand.h"
#include "info/LastFmClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sonaris::cli {
namespace {

// Section headings are separated by blank lines. The similar and album sections are left out when
// empty, while the top tracks heading is always printed.
void PrintText(const TFMArtistView& view) {
    CliPrint(view.Name);
    CliPrint(QString());
    CliPrint(QStringLiteral("Описание исполнителя"));
    CliPrint(view.BioContent);
    if (!view.Similar.empty()) {
        CliPrint(QString());
        CliPrint(QStringLiteral("Похожие исполнители"));
        for (const TFMSimilarView& similar : view.Similar)
            CliPrint(similar.Name);
    }
    if (!view.Albums.empty()) {
        CliPrint(QString());
        CliPrint(QStringLiteral("Альбомы"));
        for (const TFMAlbumPtr& album : view.Albums)
            CliPrint(CopyOfAlbum(*album).Name);
    }
    CliPrint(QString());
    CliPrint(QStringLiteral("Лучшие композиции"));
    for (const TFMTrack& track : view.TopTracks)
        CliPrint(QStringLiteral("%1\t%2\t%3").arg(track.Artist, track.Title).arg(track.Listeners));
}

void PrintJson(const TFMArtistView& view) {
    QJsonArray similar, albums, tracks;
    for (const TFMSimilarView& s : view.Similar)
        similar.append(QJsonObject{{QStringLiteral("name"), s.Name}, {QStringLiteral("picture"), s.Picture}});
    for (const TFMAlbumPtr& a : view.Albums) {
        const TFMAlbum album = CopyOfAlbum(*a);
        albums.append(QJsonObject{{QStringLiteral("name"), album.Name},
                                  {QStringLiteral("mbid"), album.Mbid},
                                  {QStringLiteral("url"), album.Url},
                                  {QStringLiteral("picture"), album.Images.value(1)}});
    }
    for (const TFMTrack& t : view.TopTracks)
        tracks.append(QJsonObject{{QStringLiteral("artist"), t.Artist},
                                  {QStringLiteral("title"), t.Title},
                                  {QStringLiteral("listeners"), t.Listeners}});
    const QJsonObject artist{
        {QStringLiteral("name"), view.Name},      {QStringLiteral("picture"), view.Images.value(1)},
        {QStringLiteral("bio"), view.BioContent}, {QStringLiteral("similar"), similar},
        {QStringLiteral("albums"), albums},       {QStringLiteral("toptracks"), tracks}};
    // toJson ends with a newline; trimming it leaves CliPrint to add exactly one.
    CliPrint(QString::fromUtf8(QJsonDocument(artist).toJson(QJsonDocument::Indented)).trimmed());
}

int Run(TCliContext& ctx) {
    QStringList args = ctx.Args;
    // The flag must be taken out before ExpectWords, which would otherwise reject it as an unknown
    // option.
    const bool json = TakeFlag(args, QStringLiteral("--json"));
    ExpectWords(args, 1, -1);
    const TFMSettings settings = TFMSettings::FromOptions();
    // The remaining words joined by spaces form the name, so a name of several words needs no
    // quotes.
    TFMArtist* artist = FetchArtistInfo(settings, args.join(QLatin1Char(' ')));
    if (!artist) {
        CliError(kArtistNotFound);
        return ecFailure;
    }
    FetchTopAlbums(settings, *artist);
    FetchTopTracks(settings, *artist);
    const TFMArtistView view = ViewOfArtist(*artist);
    // Both outputs are built from the same view, fetched once.
    json ? PrintJson(view) : PrintText(view);
    return ecOk;
}

[[maybe_unused]] const bool registered = RegisterCliCommand({
    QStringLiteral("artist"),
    QStringLiteral("об исполнителе: описание, похожие исполнители, альбомы, лучшие композиции"),
    QStringLiteral("artist ИМЯ [--json]"),
    &Run,
});

} // namespace
} // namespace sonaris::cli
