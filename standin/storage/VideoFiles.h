#pragma once

#include "standin/StandIn.h"

namespace sonaris::standin {

// The demo videos on their storage host: the file under the addresses the
// search and the video pages name (an FLV header, then deterministic bytes),
// and the preview pictures. False when the path names none of them.
bool AnswerVideoStorage(int hostNumber, const TRecordedRequest& request, TReply& reply);

} // namespace sonaris::standin
