// Feeds arbitrary feeds to the YouTube parser.
#include "video/VideoParsers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace sonaris;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TVideoPage page =
        ParseYouTubeFeed(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    // Any input, even random bytes, must report the page count as read, and never negative.
    if (page.PagesTotal < 0 || !page.PagesTotalRead)
        std::abort();
    // Each video must be tagged YouTube and not queued.
    for (const auto& video : page.Videos)
        if (video->Source != vsYouTube || video->Queued)
            std::abort();
    return 0;
}
