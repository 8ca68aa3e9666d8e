/*
 * Splits the command-line words of the music commands into artist and title, rejecting input that
 * lacks either part as a usage error.
 */
#include "cli/CliMusicInfo.h"

#include "cli/CliCommand.h"

namespace sonaris::cli {

std::pair<QString, QString> SplitArtistTitle(const QStringList& words) {
    const QString text = words.join(QLatin1Char(' '));
    const QString dash = QStringLiteral(" - ");
    // "A - B - C" splits at the first dash into "A" and "B - C".
    const qsizetype at = text.indexOf(dash);
    const QString artist = at < 0 ? QString() : text.left(at).trimmed();
    const QString title = at < 0 ? QString() : text.mid(at + dash.size()).trimmed();
    if (artist.isEmpty() || title.isEmpty())
        throw ECliUsage(QStringLiteral("нужно \"ИСПОЛНИТЕЛЬ - НАЗВАНИЕ\""));
    return {artist, title};
}

} // namespace sonaris::cli
