#pragma once

#include "video/VideoFile.h"

#include <QString>

namespace sonaris {

// The address of result page `page` (0 is the first) of an outside video
// service for a query, as each service wants it asked.
QString VideoSearchAddress(TVideoSource source, const QString& query, int page);

} // namespace sonaris
