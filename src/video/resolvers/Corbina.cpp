#include "core/FileHelpers.h"
#include "video/resolvers/Resolvers.h"

namespace sonaris {

// The player's address carries the file's address itself.
FullLinkRes ResolveCorbina(const QString& link) {
    FullLinkRes res;
    res.URL = LinkParameter(link, QStringLiteral("link="));
    res.FileName = LastUrlSegment(res.URL);
    return res;
}

} // namespace sonaris
