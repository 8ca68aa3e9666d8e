/*
 * Turns 16-bit mono samples into constant-bitrate MP3 bytes with LAME, and makes such samples as
 * faded sine tones. Both functions work at the single rate kRate, so the output of ToneSamples can
 * go straight into EncodeMp3.
 */
#include "standin/storage/Mp3Encoder.h"

#include <algorithm>
#include <cmath>
#include <lame/lame.h>
#include <memory>
#include <numbers>

namespace sonaris::standin {

namespace {
constexpr int kRate = 44100;

struct TLameClose {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};
} // namespace

std::vector<unsigned char> EncodeMp3(const std::vector<std::int16_t>& samples, int bitrateKbps) {
    // The deleter closes the encoder on every return path, including the early failures that
    // return an empty vector.
    std::unique_ptr<lame_global_flags, TLameClose> lame(lame_init());
    if (!lame)
        return {};
    lame_global_flags* gf = lame.get();
    lame_set_in_samplerate(gf, kRate);
    lame_set_out_samplerate(gf, kRate);
    lame_set_num_channels(gf, 1);
    lame_set_mode(gf, MONO);
    lame_set_VBR(gf, vbr_off);
    lame_set_brate(gf, bitrateKbps);
    lame_set_disable_reservoir(gf, 1);
    lame_set_bWriteVbrTag(gf, 0);
    lame_set_quality(gf, 5);
    if (lame_init_params(gf) < 0)
        return {};
    // One and a quarter bytes per sample plus 7200 is the worst case LAME's encoder can write; the
    // extra 16384 lets the flush below fit in the same buffer.
    std::vector<unsigned char> out(samples.size() * 5 / 4 + 7200 + 16384);
    const int encoded = lame_encode_buffer(gf, samples.data(), samples.data(), int(samples.size()),
                                           out.data(), int(out.size()));
    if (encoded < 0)
        return {};
    // The nogap flush writes the frames still buffered without adding an info tag, and a negative
    // result counts as nothing flushed.
    const int flushed = lame_encode_flush_nogap(gf, out.data() + encoded, int(out.size()) - encoded);
    out.resize(std::size_t(encoded + std::max(flushed, 0)));
    return out;
}

std::vector<std::int16_t> ToneSamples(double hertz, double seconds, double amplitude) {
    const int count = int(seconds * kRate);
    // Fades last 441 samples (10 ms at kRate) but never more than a quarter of the tone, so a
    // 0.005 s tone of 220 samples fades over 55 samples at each end.
    const int fade = std::min(count / 4, kRate / 100); // 10 ms
    std::vector<std::int16_t> samples(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        double gain = amplitude;
        if (i < fade)
            gain *= double(i) / fade;
        else if (count - i < fade)
            gain *= double(count - i) / fade;
        samples[std::size_t(i)] =
            std::int16_t(std::lround(32767.0 * gain * std::sin(2 * std::numbers::pi * hertz * i / kRate)));
    }
    return samples;
}

} // namespace sonaris::standin
