#pragma once

#include <QString>

namespace sonaris {

// What makes two result entries the same upload: the owner and the audio file
// of a storage address ("/u<owner>/audio/<file>"), whichever storage server
// serves it; any other address is its own key.
QString UploadKey(const QString& url);

} // namespace sonaris
