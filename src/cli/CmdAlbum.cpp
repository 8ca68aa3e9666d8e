// "album ARTIST - ALBUM": what the album window shows: the caption and the
// track list with lengths.
#include "cli/CliCommand.h"
#include "cli/CliMusicInfo.h"
#include "core/FileHelpers.h"
#include "info/LastFmClient.h"

namespace sonaris::cli {
namespace {

// The artist's album of that name, letter case aside when no name matches exactly.
TFMAlbumPtr FindAlbum(const TFMArtistView& view, const QString& name) {
    // Exact matches are tried over all albums first, so an exact name wins over an earlier
    // case-insensitive match.
    for (Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive})
        for (const TFMAlbumPtr& album : view.Albums)
            if (CopyOfAlbum(*album).Name.compare(name, cs) == 0)
                return album;
    return nullptr;
}

int Run(TCliContext& ctx) {
    QStringList args = ctx.Args;
    // At least one word is needed. No option is taken, so any option is rejected.
    ExpectWords(args, 1, -1);
    const auto [artistName, albumName] = SplitArtistTitle(args);
    const TFMSettings settings = TFMSettings::FromOptions();
    TFMArtist* artist = FetchArtistInfo(settings, artistName);
    if (!artist) {
        CliError(kArtistNotFound);
        return ecFailure;
    }
    // The top albums are fetched so that the view's album list holds something to search.
    FetchTopAlbums(settings, *artist);
    const TFMAlbumPtr album = FindAlbum(ViewOfArtist(*artist), albumName);
    if (!album) {
        CliError(QStringLiteral("Альбом не найден: %1").arg(albumName));
        return ecFailure;
    }
    // Album details are fetched only when no track titles are known yet.
    if (CopyOfAlbum(*album).TrackTitles.isEmpty())
        FetchAlbumInfo(settings, *album);
    // The copy is taken after the fetch, so the printed tracks include what it brought.
    const TFMAlbum copy = CopyOfAlbum(*album);
    CliPrint(copy.Artist + QStringLiteral(" [") + copy.Name + QLatin1Char(']'));
    for (const TFMTrack& track : copy.Tracks)
        CliPrint(QStringLiteral("%1\t%2\t%3").arg(track.Artist, track.Title, SecondsToTime(track.Duration)));
    return ecOk;
}

[[maybe_unused]] const bool registered = RegisterCliCommand({
    QStringLiteral("album"),
    QStringLiteral("список песен альбома"),
    QStringLiteral("album ИСПОЛНИТЕЛЬ - АЛЬБОМ"),
    &Run,
});

} // namespace
} // namespace sonaris::cli
