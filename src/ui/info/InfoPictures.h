#pragma once

#include "ui/controls/ImageList.h"

#include <QPixmap>
#include <QSize>
#include <QString>

namespace sonaris {

// A cached picture scaled into size; the default picture when the file is
// missing, not a picture, or larger than any real cover could be.
QPixmap LoadInfoPicture(const QString& path, QSize size);
QPixmap DefaultInfoPicture(QSize size);

// The icons of the track lists' cell buttons, in TInfoAction order: artist
// information, listen, search, lyrics, similar tracks.
const TImageList& InfoActionImages();

} // namespace sonaris
