/*
 * Resolves an A1 TV clip page. The page title gives the file name, and the clip address is cut
 * from the playlist passed to setPlayListFromArray. When no clip is found, an empty result is
 * returned.
 */
#include "core/ServiceHosts.h"
#include "core/TextCutting.h"
#include "net/HttpClient.h"
#include "video/resolvers/Resolvers.h"

namespace sonaris {

// Titles read "artist: clip : База клипов" and become "artist[clip].flv".
FullLinkRes ResolveA1Tv(const QString& link) {
    const QString page = FetchVideoPage(*CreateHttpClient(true), link);
    FullLinkRes res;
    res.FileName = ExtractBetweenDecoded(page, QStringLiteral("<title>"), QStringLiteral(" : База клипов")) +
                   QStringLiteral("].flv");
    // Turns "artist: clip" into "artist[clip", which the "]" appended above closes.
    res.FileName.replace(QStringLiteral(": "), QStringLiteral("["));
    const QString playlist = MarkedValue(page, QStringLiteral("setPlayListFromArray("), QStringLiteral(");"));
    const QString clips = ServiceHosts().Root(hkA1TvFiles) + QStringLiteral("/clips/");
    const QString clip = MarkedValue(playlist, clips, QStringLiteral("'"));
    // Without a clip under the files host's /clips/ folder, the name found so far is discarded
    // too.
    if (clip.isEmpty())
        return {};
    res.URL = clips + clip;
    return res;
}

} // namespace sonaris
