#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace sonaris {

// What the mixer puts out: 44100 Hz, stereo, signed 16-bit samples. Stream
// lengths and positions are counted in bytes of this format.
constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBytesPerFrame = 4;

// A sound the mixer pulls from on the audio thread.
class TMixerSource {
public:
    virtual ~TMixerSource() = default;
    // Adds up to `frames` stereo frames into acc; runs on the audio thread and
    // must not wait for anything but short locks.
    virtual void MixInto(std::int32_t* acc, int frames) = 0;
};

// The sources that play at once. A source that is removed is never called
// again once Remove returns.
class TMixer {
public:
    void Add(std::shared_ptr<TMixerSource> source);
    void Remove(const TMixerSource* source);
    // Fills out with the sum of every source, clipped (audio thread).
    void Render(std::int16_t* out, int frames);

private:
    std::mutex FLock;
    std::vector<std::shared_ptr<TMixerSource>> FSources;
    std::vector<std::int32_t> FAcc;
};

// The program's one audio output: the default device at 44100 Hz, set up at
// start-up and closed at the end of the run. When no device can be opened the
// output falls back to a silent one, so playback still advances.
class TAudioEngine {
public:
    TAudioEngine();
    ~TAudioEngine();
    TAudioEngine(const TAudioEngine&) = delete;
    TAudioEngine& operator=(const TAudioEngine&) = delete;

    // The engine of the run, or null before it is made and after it is gone.
    static TAudioEngine* Instance();

    const std::shared_ptr<TMixer>& Mixer() const { return FMixer; }
    // The output driver in use ("pulseaudio", "alsa", "dummy", "disk", ...);
    // empty when none could be opened at all.
    const QString& DriverName() const { return FDriver; }

private:
    bool OpenDevice();

    std::shared_ptr<TMixer> FMixer;
    std::uint32_t FDevice = 0;
    QString FDriver;
};

} // namespace sonaris
