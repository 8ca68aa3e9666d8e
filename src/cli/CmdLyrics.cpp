// "lyrics ARTIST - TITLE": the words of a song, as the lyrics window shows them.
#include "cli/CliCommand.h"
#include "cli/CliMusicInfo.h"
#include "info/Lyrics.h"

namespace sonaris::cli {
namespace {

int Run(TCliContext& ctx) {
    QStringList args = ctx.Args;
    ExpectWords(args, 1, -1);
    const auto [artist, title] = SplitArtistTitle(args);
    const QString text = FetchLyrics(artist, title);
    if (text.isEmpty()) {
        CliError(QStringLiteral("Текст трека не получен."));
        return ecFailure;
    }
    CliPrint(text);
    return ecOk;
}

[[maybe_unused]] const bool registered = RegisterCliCommand({
    QStringLiteral("lyrics"),
    QStringLiteral("текст трека"),
    QStringLiteral("lyrics \"ИСПОЛНИТЕЛЬ - НАЗВАНИЕ\""),
    &Run,
});

} // namespace
} // namespace sonaris::cli
