/*
 * Defines the shared row-removal hook and the destructor that calls it.
 */
#include "video/VideoFile.h"

namespace sonaris {

std::function<void(TVideoFile&)> TVideoFile::OnRemoveNode;

TVideoFile::~TVideoFile() {
    if (Node && OnRemoveNode) {
        OnRemoveNode(*this);
    }
}

} // namespace sonaris
