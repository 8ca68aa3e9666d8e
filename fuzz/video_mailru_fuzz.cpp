// Feeds arbitrary pages to the Mail.Ru parser.
#include "video/VideoParsers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace sonaris;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TVideoPage page =
        ParseMailRuPage(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), QString());
    if (page.PagesTotal != 0 && page.PagesTotal != 100)
        std::abort();
    for (const auto& video : page.Videos) {
        if (video->Source != vsMailRu || video->FileURL != video->PageURL || video->Queued)
            std::abort();
        // The ID names a file: it holds no separator.
        if (video->ID.contains(u'/'))
            std::abort();
    }
    return 0;
}
