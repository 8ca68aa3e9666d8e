/*
 * Plays the two signal sounds from MP3 samples that are loaded on a background thread. The loader
 * decodes each file, adds it to the engine's mixer, and then stores it in its slot under FLock.
 * Play reads the slot under the same lock, so a signal asked for before its file is ready stays
 * silent. The destructor joins the loader before removing the samples from the mixer.
 */
#include "playback/AudioEngine.h"
#include "playback/AudioSample.h"
#include "playback/SignalSound.h"

#include <array>
#include <mutex>
#include <thread>

namespace sonaris {

namespace {

class TSampleSignalPlayer final : public TSignalPlayer {
public:
    TSampleSignalPlayer(TAudioEngine& engine, const QString& downloadedFile, const QString& linkAddedFile)
        : FMixer(engine.Mixer()) {
        // The slot index is the signal number: sgDownloaded first, sgLinkAdded second.
        FLoader = std::thread([this, files = std::array{downloadedFile, linkAddedFile}] {
            for (std::size_t i = 0; i < files.size(); ++i) {
                std::shared_ptr<TAudioSample> sample = TAudioSample::Load(files[i]);
                if (!sample)
                    continue;
                FMixer->Add(sample);
                std::lock_guard lock(FLock);
                FSamples[i] = std::move(sample);
            }
        });
    }

    ~TSampleSignalPlayer() override {
        // Joining first ensures the loader adds no sample after the removal pass.
        FLoader.join();
        for (const auto& sample : FSamples)
            if (sample)
                FMixer->Remove(sample.get());
    }

    void Play(int signal, double volume) override {
        std::lock_guard lock(FLock);
        // A signal number outside the two slots, or a slot whose file failed to load, plays
        // nothing.
        if (signal >= 0 && signal < int(FSamples.size()) && FSamples[std::size_t(signal)])
            FSamples[std::size_t(signal)]->Play(volume);
    }

private:
    std::shared_ptr<TMixer> FMixer;
    std::mutex FLock;
    std::array<std::shared_ptr<TAudioSample>, 2> FSamples;
    std::thread FLoader;
};

} // namespace

std::unique_ptr<TSignalPlayer> CreateSampleSignalPlayer(TAudioEngine& engine, const QString& downloadedFile,
                                                        const QString& linkAddedFile) {
    return std::make_unique<TSampleSignalPlayer>(engine, downloadedFile, linkAddedFile);
}

} // namespace sonaris
