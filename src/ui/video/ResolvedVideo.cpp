#include "ui/video/ResolvedVideo.h"

#include "core/Dialogs.h"
#include "video/VideoFile.h"

namespace sonaris {

bool QueueResolvedVideo(const TVideoFile& video) {
    const char* service = video.Source == vsRuTube    ? "RuTube"
                          : video.Source == vsRedTube ? "RedTube"
                          : video.Source == vsMailRu  ? "Mail.Ru"
                                                      : "этого сайта";
    Dialogs().MessageBox(
        QStringLiteral("Скачивание видео с %1 пока недоступно: \"%2\" не добавлено в закачку.")
            .arg(QString::fromUtf8(service), video.Title),
        QStringLiteral("Sonaris"), TMsgIcon::Information, mbOK);
    return false;
}

} // namespace sonaris
