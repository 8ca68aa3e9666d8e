// Only the first coefficient of each block is coded (every block is one
// colour), so the encoder needs no transform and two tiny Huffman tables:
// twelve four-bit codes for the size of a DC difference and a one-bit
// end-of-block.
#include "standin/video/JpegPicture.h"

#include <algorithm>
#include <cmath>

namespace sonaris::standin {
namespace {

class TBitWriter {
public:
    explicit TBitWriter(QByteArray& out) : FOut(out) {}
    void Put(quint32 bits, int count) {
        for (int i = count - 1; i >= 0; --i) {
            FByte = quint8(FByte << 1 | ((bits >> i) & 1));
            if (++FCount == 8)
                Flush();
        }
    }
    // The last byte is padded with one bits.
    void Finish() {
        while (FCount != 0)
            Put(1, 1);
    }

private:
    void Flush() {
        FOut.append(char(FByte));
        if (FByte == 0xFF)
            FOut.append('\0'); // a data byte 0xFF is followed by a zero byte
        FByte = 0;
        FCount = 0;
    }
    QByteArray& FOut;
    quint8 FByte = 0;
    int FCount = 0;
};

void Word(QByteArray& out, int value) {
    out.append(char(value >> 8 & 0xFF));
    out.append(char(value & 0xFF));
}

void Segment(QByteArray& out, quint8 marker, const QByteArray& body) {
    out.append(char(0xFF));
    out.append(char(marker));
    Word(out, int(body.size()) + 2);
    out.append(body);
}

int BitLength(int value) {
    int n = 0;
    for (value = std::abs(value); value != 0; value >>= 1)
        ++n;
    return n;
}

} // namespace

QByteArray MakeJpegPicture(int width, int height, quint32 seed) {
    width = std::clamp(width, 8, 1024);
    height = std::clamp(height, 8, 1024);
    QByteArray out("\xFF\xD8", 2);
    Segment(out, 0xE0, QByteArray("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14));

    QByteArray quant(1, '\0'); // table 0, eight-bit values
    quant.append(64, '\x01');
    Segment(out, 0xDB, quant);

    QByteArray frame;
    frame.append('\x08');
    Word(frame, height);
    Word(frame, width);
    frame.append('\x03');
    for (char id : {'\x01', '\x02', '\x03'})
        frame.append(id).append('\x11').append('\0');
    Segment(out, 0xC0, frame);

    QByteArray tables;
    tables.append('\0'); // DC table 0: twelve codes of four bits
    QByteArray counts(16, '\0');
    counts[3] = 12;
    tables.append(counts);
    for (char v = 0; v < 12; ++v)
        tables.append(v);
    tables.append('\x10'); // AC table 0: end-of-block only, one bit
    counts.fill('\0');
    counts[0] = 1;
    tables.append(counts);
    tables.append('\0');
    Segment(out, 0xC4, tables);

    QByteArray scan("\x03\x01\x00\x02\x00\x03\x00\x00\x3F\x00", 10);
    Segment(out, 0xDA, scan);

    const double hue = double(seed % 360);
    const double cx = 0.3 + double(seed >> 9 & 0xFF) / 640.0, cy = 0.3 + double(seed >> 17 & 0xFF) / 640.0;
    auto channel = [&](double x, double y, int k) {
        const double wave = 0.5 + 0.5 * std::cos((hue + 120.0 * k) * M_PI / 180.0 + x * 2.0 - y);
        const double disc = std::hypot(x - cx, y - cy) < 0.22 ? 70.0 : 0.0;
        return std::clamp(40.0 + 150.0 * wave + disc, 0.0, 255.0);
    };
    TBitWriter bits(out);
    int previous[3] = {0, 0, 0};
    for (int by = 0; by < (height + 7) / 8; ++by) {
        for (int bx = 0; bx < (width + 7) / 8; ++bx) {
            const double x = (bx * 8 + 4.0) / width, y = (by * 8 + 4.0) / height;
            const double r = channel(x, y, 0), g = channel(x, y, 1), b = channel(x, y, 2);
            const double ycc[3] = {0.299 * r + 0.587 * g + 0.114 * b,
                                   128.0 - 0.168736 * r - 0.331264 * g + 0.5 * b,
                                   128.0 + 0.5 * r - 0.418688 * g - 0.081312 * b};
            for (int c = 0; c < 3; ++c) {
                // The DC coefficient of a plain block is eight times its level.
                const int dc = int(std::lround(8.0 * (ycc[c] - 128.0)));
                const int diff = dc - previous[c];
                previous[c] = dc;
                const int size = BitLength(diff);
                bits.Put(quint32(size), 4);
                if (size > 0)
                    bits.Put(quint32(diff >= 0 ? diff : diff + (1 << size) - 1), size);
                bits.Put(0, 1); // end of block
            }
        }
    }
    bits.Finish();
    out.append("\xFF\xD9", 2);
    return out;
}

} // namespace sonaris::standin
