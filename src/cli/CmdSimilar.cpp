// "similar ARTIST - TITLE": what the similar-tracks window shows, one
// "artist<TAB>title" line per track.
#include "cli/CliCommand.h"
#include "cli/CliMusicInfo.h"
#include "info/LastFmClient.h"

namespace sonaris::cli {
namespace {

// The words are split into artist and title. Each result line arrives as "artist=title" and is
// printed with its first '=' turned into a tab. Lines are printed even when the fetch fails; a
// failure then adds kArtistNotFound and returns ecFailure.
int Run(TCliContext& ctx) {
    QStringList args = ctx.Args;
    ExpectWords(args, 1, -1);
    const auto [artist, title] = SplitArtistTitle(args);
    QStringList lines;
    const bool ok = FetchSimilarTracks(TFMSettings::FromOptions(), artist, title, lines);
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        CliPrint(line.left(eq) + QLatin1Char('\t') + line.mid(eq + 1));
    }
    if (!ok) {
        CliError(kArtistNotFound);
        return ecFailure;
    }
    return ecOk;
}

[[maybe_unused]] const bool registered = RegisterCliCommand({
    QStringLiteral("similar"),
    QStringLiteral("похожие треки"),
    QStringLiteral("similar \"ИСПОЛНИТЕЛЬ - НАЗВАНИЕ\""),
    &Run,
});

} // namespace
} // namespace sonaris::cli
