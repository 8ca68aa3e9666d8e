#pragma once

#include <QtGlobal>
#include <cstdint>
#include <memory>
#include <vector>

namespace sonaris::standin {

// Playable MPEG-1 Layer III content: a short melody, mono 44.1 kHz at the
// nearest bitrate not above the one asked for, repeated to fill the length;
// the bytes after the last whole frame are zero.
class TMp3Frames {
public:
    TMp3Frames(int bitrateKbps, std::int64_t length);

    // Writes bytes [offset, offset + count) of the content to out.
    void Read(std::int64_t offset, char* out, std::int64_t count) const;

    // One pass of the melody at a bitrate: the frames and where each begins.
    struct TLoop {
        std::vector<unsigned char> Bytes;
        std::vector<std::int64_t> FrameStarts;
    };

private:
    std::shared_ptr<const TLoop> FLoop;
    std::int64_t FFramesEnd = 0;
};

} // namespace sonaris::standin
