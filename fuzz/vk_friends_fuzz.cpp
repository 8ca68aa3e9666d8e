// Feeds arbitrary answers to the parser of the friends list.
#include "vk/VKParsers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace sonaris;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const TVKFriendsPage page = ParseFriendsPage(text);
    // Only text after the list marker can hold friends.
    if (!text.contains(QStringLiteral("list:[[")) && (!page.Friends.empty() || !page.Error.isEmpty()))
        std::abort();
    return 0;
}
