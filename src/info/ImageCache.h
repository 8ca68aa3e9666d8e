#pragma once

#include <QString>

namespace sonaris {

// Size folders of the picture cache.
inline const QString kLargePicture = QStringLiteral("126");
inline const QString kThumbnail = QStringLiteral("64s");

// The local file of a picture under audioPath + "Image/" + sizeFolder + "/",
// named after the address's last segment; downloaded first when it is not
// there (an existing file is never fetched again). A picture of the service's
// image server is asked for in that size. Empty when the address names no
// file or the download fails. Blocks: call it on a worker.
QString CachedImagePath(const QString& address, const QString& sizeFolder, const QString& audioPath);

// The file name a picture address is cached under: its last segment, made
// safe as one name in its folder; empty when there is none.
QString CachedImageName(const QString& address);

// True when address is on the service's own domain (album thumbnails are
// fetched only from there).
bool IsServiceImageAddress(const QString& address);

} // namespace sonaris
