#pragma once

#include <QString>
#include <functional>

class QObject;

namespace sonaris {

struct TVideoFile;

// Queues a result whose file address must first be read from its service
// (RuTube, RedTube, Mail.Ru): the address is read on a worker, then the task
// is made in the download folder as the cleaned title with ".flv". onQueued
// runs on the window thread once the task is in the list; a failure is told
// in a message instead. Nothing happens when owner is gone by then.
void QueueResolvedVideo(const TVideoFile& video, QObject* owner, std::function<void()> onQueued);

} // namespace sonaris
