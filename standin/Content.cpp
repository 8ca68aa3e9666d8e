/*
 * Builds reply bodies for the test server. File content is computed from an offset and a seed
 * instead of being stored, so any byte range can be produced alone. Text bodies are encoded
 * according to their content type, and Compress wraps a body in gzip or deflate through zlib.
 */
#include "standin/Internal.h"

#include "core/Encoding.h"

#include <zlib.h>

namespace sonaris::standin {
namespace {

// Scrambles the 64-bit value so that neighbouring inputs give unrelated words.
std::uint64_t Mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ULL;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

} // namespace

// Each 8-byte block is one mixed word, and the byte is picked by offset % 8: offset 13 takes byte
// 5 of block 1's word. Any offset gives the same byte however the file is read, so ranged reads
// match a whole read.
char FileByte(std::int64_t offset, std::uint32_t seed) {
    const std::uint64_t word = Mix(std::uint64_t(offset / 8) ^ (std::uint64_t(seed) << 40));
    return char((word >> (8 * (offset % 8))) & 0xFF);
}

QByteArray FileBytes(std::int64_t offset, std::int64_t length, std::uint32_t seed) {
    QByteArray out(qsizetype(length), Qt::Uninitialized);
    for (std::int64_t i = 0; i < length; ++i)
        out[qsizetype(i)] = FileByte(offset + i, seed);
    return out;
}

void TReply::SetHeader(const QByteArray& name, const QByteArray& value) {
    for (auto& h : Headers)
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            h.second = value;
            return;
        }
    Headers.append({name, value});
}

void TReply::SetText(const QString& text, const QByteArray& contentType) {
    ContentType = contentType;
    // The body is in code page 1251 when the content type mentions "1251" in any case; otherwise
    // it is UTF-8.
    const bool cp1251 = contentType.toLower().contains("1251");
    Body = cp1251 ? ToCp1251(text) : text.toUtf8();
    // -1 with a null Generator marks a plain Body.
    GeneratedLength = -1;
    Generator = nullptr;
}

void TReply::SetGenerated(std::int64_t length, std::uint32_t seed) {
    Body.clear();
    GeneratedLength = length;
    // The generator fills any requested range on demand, while Body stays empty.
    Generator = [seed](std::int64_t offset, char* out, std::int64_t n) {
        for (std::int64_t i = 0; i < n; ++i)
            out[i] = FileByte(offset + i, seed);
    };
}

QByteArray Compress(const QByteArray& data, TBodyEncoding encoding) {
    if (encoding == TBodyEncoding::None)
        return data;
    z_stream z{};
    // 31: gzip wrapper; 15: the zlib wrapper HTTP calls "deflate".
    const int windowBits = encoding == TBodyEncoding::Gzip ? 31 : 15;
    deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound sizes the buffer so that one Z_FINISH call completes the stream; the array is
    // then cut to total_out.
    QByteArray out(qsizetype(deflateBound(&z, uLong(data.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

} // namespace sonaris::standin
