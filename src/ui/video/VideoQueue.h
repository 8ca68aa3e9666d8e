#pragma once

#include <QString>

namespace sonaris {

class TVKApi;
struct TVideoFile;

// Makes the download task of a video result as its source wants it, in the
// state queued, and marks the result Queued. False when no task was made
// (the user has been told why).
bool QueueVideo(TVKApi& client, TVideoFile& video);

// The address "Просмотр в браузере" opens for a result.
QString BrowserAddress(const TVideoFile& video);

} // namespace sonaris
