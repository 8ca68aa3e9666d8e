#pragma once

#include <QString>

namespace sonaris {

// The words of a song from the lyrics service: up to three attempts, the
// answer as UTF-8 text, trimmed. Empty after three failures; a song the
// service lacks gives whatever text it answers. Blocks: call it on a worker.
QString FetchLyrics(const QString& artist, const QString& title);

} // namespace sonaris
