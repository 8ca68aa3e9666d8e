#include "vk/UploadKey.h"

#include <QUrl>

namespace sonaris {

QString UploadKey(const QString& url) {
    const QString path = QUrl(url).path();
    const QStringList parts = path.split(u'/');
    // "", "u<owner>", "audio", "<file>"
    if (parts.size() == 4 && parts[0].isEmpty() && parts[1].size() > 1 && parts[1].startsWith(u'u') &&
        parts[2] == QLatin1String("audio") && !parts[3].isEmpty()) {
        bool number = false;
        // For example, "/u123/audio/x.mp3" gives its path, while "/uabc/audio/x.mp3" keeps the
        // whole address.
        parts[1].mid(1).toLongLong(&number);
        if (number)
            return path;
    }
    return url;
}

} // namespace sonaris
