/*
 * Builds a repeating MP3 body. A fixed melody is encoded once per bitrate, its frame boundaries
 * are found by reading the frame headers, and TMp3Frames maps any byte offset of a longer file
 * onto that loop. The loops sit in a process-wide cache behind const shared pointers, so copies of
 * TMp3Frames, such as one captured in a reply generator, read the same bytes without encoding
 * again. The constructor fixes where the whole frames stop, and Read returns zeros past that
 * point.
 */
#include "standin/storage/Mp3Frames.h"

#include "standin/storage/Mp3Encoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>

namespace sonaris::standin {

namespace {

// MPEG-1 Layer III bitrates by header index.
constexpr int kBitrates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};

// A calm phrase on the pentatonic scale: (semitones above A4, beats).
constexpr std::pair<int, int> kMelody[] = {{3, 1}, {7, 1}, {10, 1}, {15, 2}, {12, 1}, {10, 1},
                                           {7, 2}, {5, 1}, {3, 1},  {0, 1},  {3, 3},  {-2, 2}};
constexpr double kBeatSeconds = 0.25;

std::vector<std::int16_t> MelodySamples() {
    std::vector<std::int16_t> samples;
    for (const auto& [semitones, beats] : kMelody) {
        // The pitch counts equal-tempered semitones from A4, so 3 semitones up gives 440 ×
        // 2^(3/12) ≈ 523.3 Hz.
        const double hertz = 440.0 * std::pow(2.0, semitones / 12.0);
        const auto note = ToneSamples(hertz, beats * kBeatSeconds, 0.3);
        samples.insert(samples.end(), note.begin(), note.end());
    }
    return samples;
}

std::int64_t FrameLength(const unsigned char* header) {
    // The bitrate index is the high nibble of the third header byte, clamped to the table's last
    // entry.
    const int bitrate = kBitrates[std::min<int>(header[2] >> 4, int(std::size(kBitrates)) - 1)];
    const int padding = (header[2] >> 1) & 1;
    // This is the Layer III frame size at 44.1 kHz: at 128 kbps, 144 × 128000 / 44100 = 417 bytes,
    // or 418 with the padding bit set.
    return 144 * bitrate * 1000 / 44100 + padding;
}

TMp3Frames::TLoop EncodeLoop(int bitrate) {
    TMp3Frames::TLoop loop;
    loop.Bytes = EncodeMp3(MelodySamples(), bitrate);
    // Walks from frame to frame starting at byte 0 and stops at the first position without the
    // frame sync bits.
    for (std::int64_t at = 0; at + 4 <= std::int64_t(loop.Bytes.size());) {
        const unsigned char* header = loop.Bytes.data() + at;
        if (header[0] != 0xFF || (header[1] & 0xE0) != 0xE0)
            break;
        loop.FrameStarts.push_back(at);
        at += FrameLength(header);
    }
    const std::int64_t end =
        loop.FrameStarts.empty()
            ? 0
            : loop.FrameStarts.back() + FrameLength(loop.Bytes.data() + loop.FrameStarts.back());
    // Cuts off the bytes after the last frame found, so that the loop repeats on a frame boundary.
    loop.Bytes.resize(std::size_t(std::min<std::int64_t>(end, std::int64_t(loop.Bytes.size()))));
    if (!loop.FrameStarts.empty() && loop.FrameStarts.back() >= std::int64_t(loop.Bytes.size()))
        loop.FrameStarts.pop_back();
    return loop;
}

// Encoded once per bitrate for the run.
std::shared_ptr<const TMp3Frames::TLoop> LoopFor(int bitrate) {
    static std::mutex lock;
    static std::map<int, std::shared_ptr<const TMp3Frames::TLoop>> loops;
    std::lock_guard guard(lock);
    auto& loop = loops[bitrate];
    if (!loop)
        loop = std::make_shared<const TMp3Frames::TLoop>(EncodeLoop(bitrate));
    return loop;
}

} // namespace

TMp3Frames::TMp3Frames(int bitrateKbps, std::int64_t length) {
    // Picks the largest table bitrate not above the request and falls back to 32 when the request
    // is lower: 100 gives 96 and 10 gives 32.
    int index = 1;
    for (int i = 1; i < int(std::size(kBitrates)); ++i)
        if (kBitrates[i] <= bitrateKbps)
            index = i;
    FLoop = LoopFor(kBitrates[index]);
    const auto loopSize = std::int64_t(FLoop->Bytes.size());
    if (loopSize == 0)
        return;
    // Whole passes, then as many whole frames of the next one as fit.
    FFramesEnd = length - length % loopSize;
    const std::int64_t rest = length - FFramesEnd;
    const auto& starts = FLoop->FrameStarts;
    // For example, with frames at 0, 418 and 836 and 500 bytes left, the search lands on 836 and
    // the end moves on by 418. Only the frame that ends within the rest is kept.
    const auto fits = std::upper_bound(starts.begin(), starts.end(), rest);
    if (fits != starts.begin()) {
        const auto next = fits;
        const std::int64_t lastEnd = next == starts.end() ? loopSize : *next;
        FFramesEnd += lastEnd <= rest ? lastEnd : *(fits - 1);
    }
}

void TMp3Frames::Read(std::int64_t offset, char* out, std::int64_t count) const {
    std::memset(out, 0, static_cast<size_t>(count));
    const auto loopSize = std::int64_t(FLoop->Bytes.size());
    // The loop stops at FFramesEnd and leaves zeros from there on. It never runs for an empty
    // loop, because FFramesEnd then stays 0, which keeps the modulo away from zero.
    for (std::int64_t i = 0; i < count && offset + i < FFramesEnd;) {
        const std::int64_t at = (offset + i) % loopSize;
        const std::int64_t n = std::min({count - i, loopSize - at, FFramesEnd - offset - i});
        std::memcpy(out + i, FLoop->Bytes.data() + at, std::size_t(n));
        i += n;
    }
}

} // namespace sonaris::standin
