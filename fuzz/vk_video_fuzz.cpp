// Feeds arbitrary answers to the site's video search parser and video page parser.
#include "vk/VKParsers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace sonaris;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const TVKVideoSearchPage page = ParseVideoSearchPage(text, QStringLiteral("vk.example"));
    for (const auto& video : page.Videos)
        if (video->Source != vsVKontakte || !video->ID.startsWith(QStringLiteral("vk")) ||
            !video->FileURL.endsWith(QStringLiteral(".vk.flv")))
            std::abort();
    const FullLinkRes link = ParseVideoPage(text, QStringLiteral("vk.example"));
    // An address always comes with the name to save it under.
    if (!link.URL.isEmpty() && !link.FileName.endsWith(QStringLiteral(".flv")))
        std::abort();
    return 0;
}
