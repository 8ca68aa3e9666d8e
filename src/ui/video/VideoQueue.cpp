/*
 * Turns a video result into a download task according to its source. YouTube, and VKontakte with a
 * known file URL, are queued at once. VKontakte without one resolves its page through the client
 * on the calling thread. RuTube, RedTube and Mail.Ru are handed to QueueResolvedVideo.
 * BrowserAddress picks the page address for each source.
 */
#include "ui/video/VideoQueue.h"

#include "core/Dialogs.h"
#include "core/FileHelpers.h"
#include "core/Options.h"
#include "core/ServiceHosts.h"
#include "core/TextCutting.h"
#include "downloads/DLInfo.h"
#include "downloads/SafePath.h"
#include "ui/video/ResolvedVideo.h"
#include "video/VideoFile.h"
#include "vk/VKApi.h"

namespace sonaris {
namespace {

// name (from the network) as a new file of the download folder.
QString DownloadPath(const QString& name) {
    // A network name is cleaned and confined, joined to DefaultPath and passed through
    // MakeUniqueFileName.
    return MakeUniqueFileName(ConfinedPath(AppOptions().DefaultPath, ConfinedName(CleanFileName(name))));
}

void Tell(const QString& text) {
    Dialogs().MessageBox(text, QStringLiteral("Sonaris"), TMsgIcon::Information, mbOK);
}

} // namespace

bool QueueVideo(TVKApi& client, TVideoFile& video, QObject* owner, std::function<void()> onResolved) {
    QString url, path;
    switch (video.Source) {
    case vsYouTube:
        // A YouTube result needs FileURL; it has no page fallback.
        if (video.FileURL.isEmpty()) {
            Tell(QStringLiteral("Не удалось добавить закачку. Попробуйте еще раз"));
            return false;
        }
        url = video.FileURL;
        // YouTube uses the bare title as the name, while VKontakte below appends ".flv".
        path = DownloadPath(video.Title);
        break;
    case vsVKontakte:
        if (!video.FileURL.isEmpty()) {
            url = video.FileURL;
            path = DownloadPath(video.Title + QStringLiteral(".flv"));
        } else {
            // This resolve blocks the calling thread. When URL is empty, a non-empty FileName
            // holds the error text shown to the user.
            const FullLinkRes link = client.ResolveVideoPage(video.PageURL);
            if (link.URL.isEmpty()) {
                Tell(link.FileName.isEmpty()
                         ? QStringLiteral("Не удалось найти файл видео \"%1\".").arg(video.Title)
                         : link.FileName);
                return false;
            }
            url = link.URL;
            path = DownloadPath(link.FileName);
        }
        break;
    case vsRuTube:
    case vsRedTube:
    case vsMailRu:
        // Returns false even though a task may come later. Queued is not set here; onResolved is
        // the caller's cue to set it.
        QueueResolvedVideo(video, owner, std::move(onResolved));
        return false;
    }
    // Only YouTube and VKontakte reach this point.
    TDLInfo::AddDownload(url, path, dsQueued);
    video.Queued = true;
    return true;
}

QString BrowserAddress(const TVideoFile& video) {
    switch (video.Source) {
    case vsYouTube:
        return video.FileURL;
    case vsRuTube:
        // RuTube and RedTube addresses are the host root plus "/" plus the ID; YouTube opens
        // FileURL itself.
        return ServiceHosts().Root(hkRuTubeVideo) + QLatin1Char('/') + video.ID;
    case vsRedTube:
        return ServiceHosts().Root(hkRedTube) + QLatin1Char('/') + video.ID;
    case vsMailRu:
    case vsVKontakte:
        return video.PageURL;
    }
    return QString();
}

} // namespace sonaris
