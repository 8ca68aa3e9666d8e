/*
 * Holds a short MP3 decoded whole into interleaved 16-bit stereo samples and plays it as a mixer
 * source. Load fills FSamples once, before the sample is shared. After that, Play, Playing and
 * MixInto share FPlaybacks under FLock: Play runs on any thread and MixInto on the audio thread.
 * Each playback keeps its own frame position and fixed-point volume, so starts that overlap sound
 * independently.
 */
#include "playback/AudioSample.h"

#include "playback/Mp3Decoder.h"

#include <algorithm>
#include <mpg123.h>

namespace sonaris {

std::shared_ptr<TAudioSample> TAudioSample::Load(const QString& path) {
    TMpg123Handle decoder = MakeMp3Decoder();
    // The path goes to libmpg123 in the local 8-bit encoding.
    if (!decoder || mpg123_open(decoder.get(), path.toLocal8Bit().constData()) != MPG123_OK)
        return nullptr;
    auto sample = std::make_shared<TAudioSample>();
    for (;;) {
        off_t frame = 0;
        unsigned char* audio = nullptr;
        std::size_t bytes = 0;
        const int result = mpg123_decode_frame(decoder.get(), &frame, &audio, &bytes);
        // The loop ends at the end of the stream or at the first error; the frames decoded before
        // an error are kept.
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            break;
        const auto* samples = reinterpret_cast<const std::int16_t*>(audio);
        // bytes counts bytes, so half as many 16-bit samples are appended.
        sample->FSamples.insert(sample->FSamples.end(), samples, samples + bytes / sizeof(std::int16_t));
    }
    if (sample->FSamples.empty())
        return nullptr;
    return sample;
}

void TAudioSample::Play(double volume) {
    std::lock_guard lock(FLock);
    TPlayback* slot = nullptr;
    for (TPlayback& p : FPlaybacks)
        if (!p.Active) {
            slot = &p;
            break;
        }
    // With positions 500, 9000 and 120, the playback at 9000 is reused and starts over.
    if (!slot) // all busy: the one that has played longest starts over
        slot = &*std::max_element(FPlaybacks.begin(), FPlaybacks.end(),
                                  [](const TPlayback& a, const TPlayback& b) { return a.Frame < b.Frame; });
    slot->Active = true;
    slot->Frame = 0;
    // The volume becomes a factor in 1/65536: 0.5 gives 32768, and values outside 0..1 are clamped
    // first.
    slot->Scale = std::int32_t(std::clamp(volume, 0.0, 1.0) * 65536.0);
}

int TAudioSample::Playing() const {
    std::lock_guard lock(FLock);
    return int(
        std::count_if(FPlaybacks.begin(), FPlaybacks.end(), [](const TPlayback& p) { return p.Active; }));
}

void TAudioSample::MixInto(std::int32_t* acc, int frames) {
    std::lock_guard lock(FLock);
    for (TPlayback& p : FPlaybacks) {
        if (!p.Active)
            continue;
        // Takes the smaller of the request and the frames left, so 1024 frames asked with 300 left
        // mixes 300.
        const std::int64_t n = std::min<std::int64_t>(frames, Frames() - p.Frame);
        const std::int16_t* from = FSamples.data() + p.Frame * kOutputChannels;
        for (std::int64_t i = 0; i < n * kOutputChannels; ++i)
            acc[i] += (from[i] * p.Scale) >> 16;
        p.Frame += n;
        // A playback that reached the end frees its slot for the next Play.
        if (p.Frame >= Frames())
            p.Active = false;
    }
}

} // namespace sonaris
