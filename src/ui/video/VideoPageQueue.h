#pragma once

#include <QString>
#include <functional>

class QObject;

namespace sonaris {

// Queues the video file of a page address (one the link resolvers take): the
// page is resolved on a worker, then the file is added to the download list
// under the name the site gives it, in the default folder. A failure of the
// resolver is shown as an error message. onQueued runs once the task is in
// the list. Nothing happens when owner is gone by then.
void QueueVideoPage(const QString& link, QObject* owner, std::function<void()> onQueued = {});

} // namespace sonaris
