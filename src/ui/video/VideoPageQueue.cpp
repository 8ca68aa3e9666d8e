/*
 * Resolves a video page link on a worker with ResolveVideoLink. Back in RunInfoJob's completion,
 * it queues the resolved URL under the resolver's file name in the default folder, then calls
 * onQueued.
 */
#include "ui/video/VideoPageQueue.h"

#include "core/Dialogs.h"
#include "core/FileHelpers.h"
#include "core/Options.h"
#include "core/TextCutting.h"
#include "downloads/DLInfo.h"
#include "downloads/SafePath.h"
#include "ui/info/InfoJob.h"
#include "video/VideoLinks.h"

#include <QApplication>

namespace sonaris {

void QueueVideoPage(const QString& link, QObject* owner, std::function<void()> onQueued) {
    RunInfoJob<FullLinkRes>(
        owner,
        [link] {
            FullLinkRes res;
            ResolveVideoLink(link, res);
            return res;
        },
        [onQueued](const std::optional<FullLinkRes>& res, const QString& error) {
            // An error text shows a message box and nothing is queued.
            if (!error.isEmpty()) {
                Dialogs().MessageBox(error, QStringLiteral("Sonaris"), TMsgIcon::Error, mbOK);
                return;
            }
            // With no error but an empty URL, nothing is shown and onQueued does not run.
            if (!res || res->URL.isEmpty())
                return;
            // The resolver's FileName is used as given, with no extension added.
            const QString name = ConfinedName(CleanFileName(res->FileName));
            TDLInfo::AddDownload(res->URL, MakeUniqueFileName(ConfinedPath(AppOptions().DefaultPath, name)),
                                 dsQueued);
            if (onQueued)
                onQueued();
        });
}

} // namespace sonaris
