#pragma once

#include <QImage>
#include <QSize>
#include <QString>

namespace sonaris {

// The size of the video list's preview picture.
inline constexpr QSize kThumbnailSize(160, 120);

// The preview picture file decoded and scaled to size; a null image when the
// file is missing, not a picture, cut short, or larger than any preview could
// be. Any thread.
QImage DecodeThumbnail(const QString& path, QSize size = kThumbnailSize);
// What a result without a readable preview shows.
QImage DefaultThumbnail(QSize size = kThumbnailSize);

} // namespace sonaris
