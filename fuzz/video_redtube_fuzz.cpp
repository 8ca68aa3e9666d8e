// Feeds arbitrary pages to the RedTube parser.
#include "video/VideoParsers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace sonaris;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TVideoPage page =
        ParseRedTubePage(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), QString());
    // The page count may be anything but negative.
    if (page.PagesTotal < 0)
        std::abort();
    // Each video must be tagged RedTube and not queued, and its ID must hold no double quote.
    for (const auto& video : page.Videos)
        if (video->Source != vsRedTube || video->Queued || video->ID.contains(u'"'))
            std::abort();
    return 0;
}
