/*
 * Reads the file address of a RuTube, RedTube or Mail.Ru result on a worker through RunInfoJob.
 * The completion then either shows an error box, or adds a queued download named after the title
 * with ".flv" in the default folder and calls onQueued.
 */
#include "ui/video/ResolvedVideo.h"

#include "core/Dialogs.h"
#include "core/FileHelpers.h"
#include "core/Options.h"
#include "core/TextCutting.h"
#include "downloads/DLInfo.h"
#include "downloads/SafePath.h"
#include "ui/info/InfoJob.h"
#include "video/VideoFile.h"
#include "video/VideoLinks.h"

namespace sonaris {
namespace {

// The file address of a result, read from its service. Worker thread.
QString ResolvedAddress(TVideoSource source, const QString& id, const QString& fileUrl) {
    // YouTube and VKontakte return an empty address, which the completion reports as "file not
    // found".
    switch (source) {
    case vsRuTube:
        return ResolveRuTube(QStringLiteral("/tracks/1.html?v=") + id).URL;
    case vsRedTube: {
        bool number = false;
        // A RedTube ID that is not an integer, such as "abc", gives an empty address.
        const std::int64_t n = id.toLongLong(&number);
        return number ? RedTubeFileURL(n) : QString();
    }
    case vsMailRu:
        return MailRuFileURL(fileUrl);
    case vsYouTube:
    case vsVKontakte:
        break;
    }
    return QString();
}

} // namespace

void QueueResolvedVideo(const TVideoFile& video, QObject* owner, std::function<void()> onQueued) {
    RunInfoJob<QString>(
        owner,
        [source = video.Source, id = video.ID, fileUrl = video.FileURL] {
            return ResolvedAddress(source, id, fileUrl);
        },
        [title = video.Title, onQueued = std::move(onQueued)](const std::optional<QString>& url,
                                                              const QString& error) {
            // The job's error text is shown when there is one. Otherwise a missing or empty
            // address gives the "not found" message with the title.
            if (!error.isEmpty() || !url || url->isEmpty()) {
                Dialogs().MessageBox(error.isEmpty()
                                         ? QStringLiteral("Не удалось найти файл видео \"%1\".").arg(title)
                                         : error,
                                     QStringLiteral("Sonaris"), TMsgIcon::Error, mbOK);
                return;
            }
            // The ".flv" is added before cleaning and confining, and the full path goes through
            // MakeUniqueFileName.
            const QString name = ConfinedName(CleanFileName(title) + QStringLiteral(".flv"));
            TDLInfo::AddDownload(*url, MakeUniqueFileName(ConfinedPath(AppOptions().DefaultPath, name)),
                                 dsQueued);
            if (onQueued)
                onQueued();
        });
}

} // namespace sonaris
