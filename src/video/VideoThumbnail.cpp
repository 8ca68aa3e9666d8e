/*
 * Turns a result's ID into a cache file name and downloads a preview into that file once; later
 * calls find the file and skip the network.
 */
#include "video/VideoThumbnail.h"

#include "core/AtomicSave.h"
#include "core/Errors.h"
#include "core/NameCutting.h"
#include "net/HttpClient.h"

#include <QDir>
#include <QFileInfo>

namespace sonaris {
namespace {

// The byte limit a picture's file name is cut to, extension included.
constexpr qsizetype kNameLimitBytes = 255;

} // namespace

QString ThumbnailFolder(const QString& downloadFolder) {
    return downloadFolder + QStringLiteral("Image/Thumbnails/");
}

QString ThumbnailPath(const QString& folder, const QString& id) {
    QString name = id;
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('_');
    const QString extension = QStringLiteral(".jpg");
    // The ID is cut to 251 bytes, so the name stays within 255 once ".jpg" is added.
    name = CutToUtf8Bytes(name, kNameLimitBytes - extension.size()) + extension;
    return QDir(folder).filePath(name);
}

bool FetchThumbnail(const QString& url, const QString& path) {
    // A file that is already there counts as fetched, even when url is empty.
    if (QFileInfo(path).isFile())
        return true;
    if (url.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    try {
        auto http = CreateHttpClient(true);
        http->SetMaxBodySize(kMaxThumbnailBytes);
        QString address = url;
        address.replace(QLatin1Char(' '), QLatin1String("%20"));
        return SaveFileAtomically(path, http->Get(address).Body);
    } catch (const ESonarisError&) {
        return false;
    }
}

} // namespace sonaris
