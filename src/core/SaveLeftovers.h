#pragma once

#include <QString>
#include <QStringList>

namespace sonaris {

// A save that is cut off (the program killed or the power gone between
// writing the temporary copy and putting it in place) leaves the old file
// whole and a temporary "<name>.XXXXXX" beside it. RemoveSaveLeftovers
// deletes those temporaries of the given file names in dir and returns how
// many it removed. Only for a folder no other program writes to at the time.
int RemoveSaveLeftovers(const QString& dir, const QStringList& names);

} // namespace sonaris
