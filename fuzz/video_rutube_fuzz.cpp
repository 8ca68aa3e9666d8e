// Feeds arbitrary answers to the RuTube parser: whatever the text, it ends.
#include "video/VideoParsers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace sonaris;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TVideoPage page = ParseRuTubePage(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (page.PagesTotal < 0 || (!page.PagesTotalRead && page.PagesTotal != 0))
        std::abort();
    // Every record consumed a title marker of at least seven characters.
    if (page.Videos.size() > size / 7 + 1)
        std::abort();
    for (const auto& video : page.Videos)
        if (video->Source != vsRuTube || !video->FileURL.isEmpty())
            std::abort();
    return 0;
}
