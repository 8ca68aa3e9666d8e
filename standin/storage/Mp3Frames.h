#pragma once

#include <QtGlobal>
#include <cstdint>

namespace sonaris::standin {

// Silent, playable MPEG-1 Layer III content: mono 44.1 kHz frames whose
// header carries the nearest bitrate not above the one asked for, repeated to
// fill the length; the bytes after the last whole frame are zero.
class TMp3Frames {
public:
    TMp3Frames(int bitrateKbps, std::int64_t length);

    int FrameSize() const { return FFrameSize; }
    // Writes bytes [offset, offset + count) of the content to out.
    void Read(std::int64_t offset, char* out, std::int64_t count) const;

private:
    unsigned char FHeader[4];
    int FFrameSize;
    std::int64_t FFramesEnd;
};

} // namespace sonaris::standin
