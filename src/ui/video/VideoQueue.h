#pragma once

#include <QString>
#include <functional>

class QObject;

namespace sonaris {

class TVKApi;
struct TVideoFile;

// Makes the download task of a video result as its source wants it, in the
// state queued, and marks the result Queued. False when no task was made now:
// the user has been told why, or the result's service is being asked for the
// file's address, and onResolved runs on the window thread once its task is
// in the list (the caller marks the result then, if it is still listed).
bool QueueVideo(TVKApi& client, TVideoFile& video, QObject* owner, std::function<void()> onResolved);

// The address "Просмотр в браузере" opens for a result.
QString BrowserAddress(const TVideoFile& video);

} // namespace sonaris
