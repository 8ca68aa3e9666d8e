/*
 * Writes a PNG file by hand. It builds raw RGB scanlines, compresses them with zlib, and wraps the
 * result in IHDR, IDAT and IEND chunks after the fixed signature. Colour depth is 8 bits, with no
 * interlacing.
 */
#include "standin/info/PngPicture.h"

#include <QtEndian>
#include <zlib.h>

namespace sonaris::standin {
namespace {

// The length field counts only the data. The CRC covers the type and the data together.
void Chunk(QByteArray& out, const char* type, const QByteArray& data) {
    char length[4];
    qToBigEndian<quint32>(static_cast<quint32>(data.size()), length);
    out.append(length, 4);
    QByteArray body = QByteArray(type, 4) + data;
    out += body;
    char crc[4];
    qToBigEndian<quint32>(static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(body.constData()),
                                                     static_cast<uInt>(body.size()))),
                          crc);
    out.append(crc, 4);
}

} // namespace

QByteArray MakePngPicture(int size, quint32 seed) {
    // Each channel takes 7 bits of the seed plus 40, giving a base of 40 to 167.
    const int r0 = static_cast<int>(seed & 0x7f) + 40, g0 = static_cast<int>((seed >> 8) & 0x7f) + 40,
              b0 = static_cast<int>((seed >> 16) & 0x7f) + 40;
    QByteArray raw;
    raw.reserve(size * (size * 3 + 1));
    // For size 64, the centre is 32 and radius2 is 21 × 21 = 441. Pixels inside that circle are
    // lighter by 60.
    const int centre = size / 2, radius2 = (size / 3) * (size / 3);
    for (int y = 0; y < size; ++y) {
        // Each scanline needs a filter-type byte in front of it, and 0 means none.
        raw.append('\0'); // no filter
        for (int x = 0; x < size; ++x) {
            const int dx = x - centre, dy = y - centre;
            const int light = dx * dx + dy * dy < radius2 ? 60 : 0;
            // Red rises with x and green with y, each by less than 80. At most 167 + 79 + 60 =
            // 306, which qMin clamps to 255.
            raw.append(static_cast<char>(qMin(255, r0 + x * 80 / size + light)));
            raw.append(static_cast<char>(qMin(255, g0 + y * 80 / size + light)));
            raw.append(static_cast<char>(qMin(255, b0 + light)));
        }
    }
    // The buffer starts at zlib's worst-case size and is cut to the real compressed length
    // afterwards.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    QByteArray packed(static_cast<qsizetype>(packedSize), '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(raw.constData()), static_cast<uLong>(raw.size()), 6);
    packed.resize(static_cast<qsizetype>(packedSize));

    QByteArray header(13, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(size), header.data());
    qToBigEndian<quint32>(static_cast<quint32>(size), header.data() + 4);
    // Header bytes 10 to 12 stay zero, meaning default compression, default filter and no
    // interlace.
    header[8] = 8; // bits per sample
    header[9] = 2; // RGB
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", {});
    return png;
}

} // namespace sonaris::standin
