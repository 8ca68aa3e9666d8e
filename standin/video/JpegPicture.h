#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace sonaris::standin {

// A baseline JPEG picture of width x height pixels made of 8 x 8 blocks of
// plain colour: a gradient with a lighter disc, its colours made from seed.
// Small (a few hundred bytes for a preview) and different for every seed.
QByteArray MakeJpegPicture(int width, int height, quint32 seed);

} // namespace sonaris::standin
