#pragma once

#include "playback/AudioEngine.h"
#include "playback/AudioStream.h"
#include "playback/GrowingFile.h"
#include "playback/Mp3Decoder.h"

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace sonaris {

// The working part of a stream, shared by its owner, the mixer (audio
// thread) and the decoder thread. Decoded frames pass through a small ring:
// the decoder fills it, the mixer drains it. A seek empties the ring and
// starts a new generation, so frames decoded for an old position are dropped.
class TStreamCore final : public TMixerSource {
public:
    TStreamCore();
    ~TStreamCore() override;

    // Owner's thread: sets up the decoder without waiting for bytes; false
    // when the file is not a playable MP3 (yet). Then Start runs the decoder.
    bool Open(const QString& path, std::int64_t expectedSize);
    void Start();
    void Shutdown();

    void Play();
    void Pause();
    void Stop();
    TStreamState State() const;
    bool Failed() const { return FFailed.load(); }
    void SetVolume(double volume);
    double Volume() const { return FVolume.load(); }
    std::int64_t Length() const { return FLength.load(); }
    std::int64_t Position() const;
    void SetPosition(std::int64_t bytes);
    void SetComplete() { FFile.SetComplete(); }
    void SetExpectedSize(std::int64_t size) { FExpectedSize.store(size); }

    void MixInto(std::int32_t* acc, int frames) override;

private:
    enum TPlay : int { plStopped, plPlaying, plPaused };

    void Run();
    void Seek(std::int64_t frame, std::uint64_t generation);
    void Push(const std::int16_t* samples, std::size_t count, std::uint64_t generation);
    void Finish(bool failed, std::uint64_t generation);
    void RefreshLength();
    // With FLock held: empties the ring and asks the decoder to go to frame.
    void RequestSeek(std::int64_t frame);

    TGrowingFile FFile;
    TMpg123Handle FDecoder;
    std::thread FThread;
    std::atomic<std::int64_t> FExpectedSize{0};
    std::int64_t FLengthFileSize = -1; // the size the length was estimated for (decoder thread)

    std::atomic<std::int64_t> FLength{0};
    std::atomic<float> FVolume{1.0f};
    std::atomic<int> FPlay{plStopped};
    std::atomic<bool> FFailed{false};
    std::atomic<bool> FStarved{false};

    // Guarded by FLock: the ring, the position and the decoder's orders.
    mutable std::mutex FLock;
    std::condition_variable FWake;
    std::vector<std::int16_t> FRing;
    std::size_t FRingHead = 0;
    std::size_t FRingCount = 0;
    std::uint64_t FGeneration = 0;
    std::int64_t FBaseFrame = 0;
    std::int64_t FPlayedFrames = 0;
    bool FDecoderEnded = false;
    bool FSeekPending = false;
    std::int64_t FSeekFrame = 0;
    bool FQuit = false;
};

} // namespace sonaris
