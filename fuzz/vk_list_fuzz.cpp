// Feeds arbitrary pages to the parsers of a user's audio and video lists. The
// first line is the offset asked for, the rest the page.
#include "vk/VKParsers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace sonaris;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const qsizetype cut = input.indexOf(u'\n');
    const QString offset = cut < 0 ? QString() : input.left(cut);
    const QString text = RemoveLineBreaks(cut < 0 ? input : input.mid(cut + 1));

    const TVKListPage page = ParseAudioListPage(text, offset);
    // Another page than the one asked for is never parsed.
    if (page.Offset != offset && !page.Entries.empty())
        std::abort();
    for (const TVKAudioEntry& entry : page.Entries) {
        if (entry.Duration < 0)
            std::abort();
    }
    for (const auto& video : ParseVideoListPage(text, QStringLiteral("vk.example"))) {
        if (video->Source != vsVKontakte || !video->ID.startsWith(QStringLiteral("vk")))
            std::abort();
    }
    ListAddressOffset(input);
    CompleteListAddress(input);
    return 0;
}
