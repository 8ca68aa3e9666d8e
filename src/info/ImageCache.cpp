/*
 * Maps picture addresses to files in a per-size cache folder under the music folder, downloading a
 * picture only when its file is missing. The file name comes from the address's last segment,
 * cleaned into one valid name. When the picture is on the service's image server, the download
 * address is rewritten to ask for the requested size.
 */
#include "info/ImageCache.h"

#include "core/Errors.h"
#include "core/ServiceHosts.h"
#include "net/HttpClient.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace sonaris {
namespace {

constexpr qsizetype kNameLimitBytes = 255;

QString HostOf(const QString& address) {
    return QUrl(address).host().toLower();
}

} // namespace

QString CachedImageName(const QString& address) {
    QString name = address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
    // One name in its folder: no separators, nothing unprintable.
    for (QChar& c : name)
        if (c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('_');
    // The limit counts UTF-8 bytes, so a name of multi-byte letters is cut one UTF-16 unit at a
    // time until it encodes to at most 255 bytes.
    while (name.toUtf8().size() > kNameLimitBytes)
        name.chop(1);
    // Chopping UTF-16 units can leave half a surrogate pair; the lone high half is dropped.
    if (!name.isEmpty() && name.back().isHighSurrogate())
        name.chop(1);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return name;
}

bool IsServiceImageAddress(const QString& address) {
    const QString host = HostOf(address);
    return host == QLatin1String("last.fm") || host.endsWith(QLatin1String(".last.fm")) ||
           host == ServiceHosts().Host(hkLastFmImg);
}

QString CachedImagePath(const QString& address, const QString& sizeFolder, const QString& audioPath) {
    const QString name = CachedImageName(address);
    if (name.isEmpty())
        return {};
    // The raw segment, not the cleaned name, goes into the request address.
    const QString segment = address.mid(address.lastIndexOf(QLatin1Char('/')) + 1);
    const QString source = HostOf(address) == ServiceHosts().Host(hkLastFmImg)
                               ? ServiceHosts().Root(hkLastFmImg) + QStringLiteral("/serve/") + sizeFolder +
                                     QLatin1Char('/') + segment
                               : address;
    const QString folder = QDir(audioPath).filePath(QStringLiteral("Image/") + sizeFolder);
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    if (QFileInfo(path).isFile())
        return path;
    try {
        FetchUrlToFile(source, path);
    } catch (const ESonarisError&) {
        return {};
    }
    return path;
}

} // namespace sonaris
