// Feeds arbitrary answers to every reader of the music-information service.
// The first byte picks the reader; a reader either reads or throws EFMError.
#include "info/FMParsers.h"
#include "info/FMXml.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace sonaris;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Empty input has no selector byte, so there is nothing to feed.
    if (size == 0)
        return 0;
    // Everything after the selector byte is the answer; size - 1 cannot wrap after the check
    // above.
    const QByteArray xml(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    // EFMError is the one accepted failure; any other exception escapes and the fuzzer reports it.
    try {
        // For example, a first byte of 9 gives 2 and ParseTopTracks, while 6 reaches the default
        // branch.
        switch (data[0] % 7) {
        case 0:
            if (const auto info = ParseArtistInfo(xml); info && info->Artist.Name.isEmpty())
                std::abort(); // an artist always has a name
            break;
        case 1:
            // Each album must carry the artist name passed in and at least one image.
            for (const TFMAlbum& album : ParseTopAlbums(xml, QStringLiteral("A")))
                if (album.Images.isEmpty() || album.Artist != QLatin1String("A"))
                    std::abort();
            break;
        case 2:
            ParseTopTracks(xml, QStringLiteral("A"));
            break;
        case 3:
            for (const QString& line : ParseSimilarTracks(xml))
                if (!line.contains(QLatin1Char('=')))
                    std::abort();
            break;
        case 4:
            ParseAlbumInfo(xml);
            break;
        case 5:
            for (const TFMTrack& track : ParseAlbumPlaylist(xml))
                if (track.Duration < 0)
                    std::abort();
            break;
        default:
            // The old album format must yield exactly three images whatever the input.
            if (ParseOldAlbumInfo(xml).Images.size() != 3)
                std::abort();
        }
    } catch (const EFMError&) {
    }
    return 0;
}
