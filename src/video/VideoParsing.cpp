/*
 * Shared helpers of the result parsers: page counts rounded into the int range, and a check for a
 * result already saved as FLV.
 */
#include "core/TextCutting.h"
#include "video/VideoParsers.h"

#include <QFileInfo>
#include <cmath>
#include <limits>

namespace sonaris {

int RoundPages(double pages) {
    // NaN fails every comparison, so it also gives 0.
    if (!(pages >= 0))
        return 0;
    const double rounded = std::nearbyint(pages); // the default rounding sends halves to even
    return rounded > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(rounded);
}

bool VideoFileExists(const QString& downloadFolder, const QString& title) {
    if (downloadFolder.isEmpty())
        return false;
    return QFileInfo::exists(downloadFolder + CleanFileName(title) + QStringLiteral(".flv"));
}

} // namespace sonaris
