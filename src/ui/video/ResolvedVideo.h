#pragma once

namespace sonaris {

struct TVideoFile;

// Queues a result whose file address must first be read from its service
// (RuTube, RedTube, Mail.Ru). True when a download task was made; otherwise
// the user was told why.
bool QueueResolvedVideo(const TVideoFile& video);

} // namespace sonaris
