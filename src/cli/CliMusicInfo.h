#pragma once

#include <QString>
#include <utility>

namespace sonaris::cli {

// "ARTIST - TITLE" (the words of the command line joined by spaces) split at
// the first " - ". Throws ECliUsage when there is no " - " or either side is empty.
std::pair<QString, QString> SplitArtistTitle(const QStringList& words);

} // namespace sonaris::cli
