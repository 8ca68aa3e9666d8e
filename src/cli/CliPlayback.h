#pragma once

#include <functional>

namespace sonaris {
class TAudioStream;
}

namespace sonaris::cli {

// Plays the stream to its end, showing "▶ 1:02 / 3:45" redrawn in place on a
// terminal. Ctrl-C stops it. step runs every 200 ms meanwhile (may be empty).
// Returns ecOk at the end, ecFailure when the file broke off, 130 for Ctrl-C.
int PlayToEnd(TAudioStream& stream, const std::function<void()>& step);

} // namespace sonaris::cli
