#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace sonaris::standin {

// A square PNG picture of size x size pixels, its colours made from seed: a
// soft gradient with a lighter disc, different for every seed.
QByteArray MakePngPicture(int size, quint32 seed);

} // namespace sonaris::standin
