// Feeds arbitrary answers to the parser of the site's audio search.
#include "vk/VKParsers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace sonaris;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const TVKSearchPage page = ParseSearchPage(text, QStringLiteral("vk.example"));
    // Without the summary nothing is parsed; a count is never negative.
    if (!page.SummaryFound && (!page.Entries.empty() || !page.Error.isEmpty()))
        std::abort();
    if (page.Total < 0)
        std::abort();
    for (const TVKAudioEntry& entry : page.Entries) {
        if (!entry.URL.startsWith(QStringLiteral("http://cs")) || !entry.URL.endsWith(QStringLiteral(".mp3")))
            std::abort();
    }
    return 0;
}
