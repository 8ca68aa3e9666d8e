// Feeds arbitrary bytes to the text reader of the program's own files
// ("DLList.ls3", "SearchHistory.lst", playlists): whatever it reads must come
// back unchanged once written and read again.
#include "core/Encoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace sonaris;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = DecodeStoredText(bytes);
    if (DecodeStoredText(EncodeStoredText(text)) != text)
        std::abort();
    return 0;
}
