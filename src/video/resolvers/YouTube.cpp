/*
 * Resolves a YouTube video id. The info text supplies a token and a title, and the file URL is
 * built from the id, the token and an optional format code.
 */
#include "core/ServiceHosts.h"
#include "core/WebEncoders.h"
#include "net/HttpClient.h"
#include "video/resolvers/Resolvers.h"

namespace sonaris {

// The video's facts arrive as one form-encoded text; the file is asked for
// with the token found there.
FullLinkRes ResolveYouTube(const QString& link, int format) {
    const QString id = LinkParameter(link, QStringLiteral("v="));
    const QString root = ServiceHosts().Root(hkYouTube);
    QString text;
    // A failed info fetch gives an empty result.
    if (!FetchPageText(root + QStringLiteral("/get_video_info?&video_id=") + id, text))
        return {};
    // Decoded once as a whole, so LinkParameter can read each field up to the next "&".
    text = UrlDecode(text);
    const QString token = LinkParameter(text, QStringLiteral("token="));
    // Without a token no file can be requested, so the result is empty.
    if (token.isEmpty())
        return {};
    const QString title = LinkParameter(text, QStringLiteral("title="));
    FullLinkRes res;
    res.URL = root + QStringLiteral("/get_video?video_id=") + id + QStringLiteral("&t=") + token;
    // Format 1 requests fmt=18 as .mp4 and format 2 requests fmt=17 as .3gp; any other value adds
    // no fmt and names the file .flv.
    switch (format) {
    case 1:
        res.URL += QStringLiteral("&fmt=18");
        res.FileName = title + QStringLiteral(".mp4");
        break;
    case 2:
        res.URL += QStringLiteral("&fmt=17");
        res.FileName = title + QStringLiteral(".3gp");
        break;
    default:
        res.FileName = title + QStringLiteral(".flv");
        break;
    }
    return res;
}

} // namespace sonaris
