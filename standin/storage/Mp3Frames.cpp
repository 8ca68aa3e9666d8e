#include "standin/storage/Mp3Frames.h"

#include <cstring>
#include <iterator>

namespace sonaris::standin {

namespace {
// MPEG-1 Layer III bitrates by header index.
constexpr int kBitrates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
} // namespace

TMp3Frames::TMp3Frames(int bitrateKbps, std::int64_t length) {
    int index = 1;
    for (int i = 1; i < int(std::size(kBitrates)); ++i)
        if (kBitrates[i] <= bitrateKbps)
            index = i;
    FHeader[0] = 0xFF;
    FHeader[1] = 0xFB;                                   // MPEG-1, Layer III, no CRC
    FHeader[2] = static_cast<unsigned char>(index << 4); // 44.1 kHz, no padding
    FHeader[3] = 0xC0;                                   // mono
    FFrameSize = 144 * kBitrates[index] * 1000 / 44100;
    FFramesEnd = length - length % FFrameSize;
}

void TMp3Frames::Read(std::int64_t offset, char* out, std::int64_t count) const {
    std::memset(out, 0, static_cast<size_t>(count));
    // Headers of the whole frames that fall into the range; the rest is silence.
    std::int64_t frame = offset - offset % FFrameSize;
    for (; frame < offset + count && frame < FFramesEnd; frame += FFrameSize) {
        for (int i = 0; i < 4; ++i) {
            const std::int64_t at = frame + i;
            if (at >= offset && at < offset + count)
                out[at - offset] = static_cast<char>(FHeader[i]);
        }
    }
}

} // namespace sonaris::standin
