#pragma once

#include <QImage>
#include <QString>

namespace sonaris {

// The picture decoded when DetectImageType says Jpg, Gif or Png; otherwise a
// null image. Throws ESonarisError when the file cannot be read.
QImage LoadPictureAsBitmap(const QString& Path);

} // namespace sonaris
