#pragma once

#include <cstdint>
#include <vector>

namespace sonaris::standin {

// MPEG-1 Layer III frames encoded from 16-bit mono samples at 44.1 kHz, at a
// constant bitrate and without the bit reservoir, so that every frame decodes
// on its own and frames can be repeated or cut anywhere between them. No tag,
// no info frame.
std::vector<unsigned char> EncodeMp3(const std::vector<std::int16_t>& samples, int bitrateKbps);

// A sine tone of the given pitch and length, amplitude 0..1 of full scale,
// with short fades so that it starts and ends without a click.
std::vector<std::int16_t> ToneSamples(double hertz, double seconds, double amplitude);

} // namespace sonaris::standin
