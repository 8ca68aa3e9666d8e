// Feeds arbitrary text to the decoders the page parsers rely on.
#include "core/TextCutting.h"
#include "core/WebEncoders.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace sonaris;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = QString::fromUtf8(bytes);

    bool ok = false;
    const QByteArray decoded = UrlDecodeBytes(bytes, &ok);
    // Encoding then decoding gives the bytes back.
    if (UrlDecodeBytes(UrlEncode(bytes).toLatin1()) != bytes)
        std::abort();
    if (ok && decoded.size() > bytes.size())
        std::abort();
    UrlDecode(text);

    // HTML decoding never grows the text.
    if (HtmlDecode(text).size() > text.size())
        std::abort();
    DecodeHtmlEntities(text);
    QString rest = text;
    ConsumeBetweenDecoded(rest, QStringLiteral("<a>"), QStringLiteral("</a>"));
    return 0;
}
