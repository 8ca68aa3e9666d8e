#pragma once

#include "playback/AudioEngine.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace sonaris {

// A short sound decoded whole into memory that plays up to three times at
// once; a fourth start takes over the playback that has run longest.
class TAudioSample final : public TMixerSource {
public:
    static constexpr int kMaxPlaybacks = 3;

    // Decodes the whole MP3 file; null when it cannot be read or holds no audio.
    static std::shared_ptr<TAudioSample> Load(const QString& path);

    // Starts one more playback at volume 0..1 (any thread).
    void Play(double volume);
    // Playbacks running now.
    int Playing() const;
    std::int64_t Frames() const { return std::int64_t(FSamples.size()) / kOutputChannels; }

    void MixInto(std::int32_t* acc, int frames) override;

private:
    struct TPlayback {
        bool Active = false;
        std::int64_t Frame = 0;
        std::int32_t Scale = 0; // volume in 1/65536
    };

    std::vector<std::int16_t> FSamples;
    mutable std::mutex FLock;
    std::array<TPlayback, kMaxPlaybacks> FPlaybacks;
};

} // namespace sonaris
