/*
 * Fetches song words from the address LyricsUrl builds, using a fresh decoding client for each
 * attempt and swallowing the error of each failed attempt.
 */
#include "info/Lyrics.h"

#include "core/Errors.h"
#include "info/FMAddresses.h"
#include "net/HttpClient.h"

namespace sonaris {

QString FetchLyrics(const QString& artist, const QString& title) {
    const QString url = LyricsUrl(artist, title);
    // Each pass builds its own client, so an attempt that failed to set up a client is retried
    // like any other failure.
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            return QString::fromUtf8(CreateHttpClient(true)->Get(url).Body).trimmed();
        } catch (const ESonarisError&) {
        }
    }
    return {};
}

} // namespace sonaris
