/*
 * Opens the program's SDL audio output and fills it from the mixer's sources. SDL calls
 * RenderCallback on its own audio thread, which hands the buffer to TMixer::Render. Add and Remove
 * take the same lock as Render, so the source list never changes during a render. The engine
 * publishes itself through CurrentEngine for Instance and clears it before closing the device.
 */
#include "playback/AudioEngine.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <cstring>

namespace sonaris {

namespace {

std::atomic<TAudioEngine*> CurrentEngine{nullptr};

void RenderCallback(void* userdata, Uint8* stream, int len) {
    // SDL gives len in bytes; dividing by kBytesPerFrame gives frames, so 4096 bytes become 1024
    // stereo frames.
    static_cast<TMixer*>(userdata)->Render(reinterpret_cast<std::int16_t*>(stream), len / kBytesPerFrame);
}

} // namespace

void TMixer::Add(std::shared_ptr<TMixerSource> source) {
    std::lock_guard lock(FLock);
    FSources.push_back(std::move(source));
}

void TMixer::Remove(const TMixerSource* source) {
    std::lock_guard lock(FLock);
    std::erase_if(FSources, [source](const auto& s) { return s.get() == source; });
}

void TMixer::Render(std::int16_t* out, int frames) {
    std::lock_guard lock(FLock);
    const std::size_t samples = std::size_t(frames) * kOutputChannels;
    // FAcc only ever grows and is kept between calls, so once it has reached the largest buffer
    // the audio thread stops allocating.
    if (FAcc.size() < samples)
        FAcc.resize(samples);
    // Only the part used by this call is zeroed, because the sources add into it.
    std::fill_n(FAcc.begin(), samples, 0);
    for (const auto& source : FSources)
        source->MixInto(FAcc.data(), frames);
    // Sources add into 32-bit sums, so the total can pass the 16-bit range; two sources at 30000
    // sum to 60000, which clips to 32767.
    for (std::size_t i = 0; i < samples; ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(FAcc[i], -32768, 32767));
}

TAudioEngine::TAudioEngine() : FMixer(std::make_shared<TMixer>()) {
    // Each attempt initialises the audio subsystem again, because a failed OpenDevice has already
    // shut it down.
    if (!OpenDevice()) {
        // No sound card or sound server: play into the silent driver instead.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        OpenDevice();
    }
    CurrentEngine.store(this);
}

TAudioEngine::~TAudioEngine() {
    CurrentEngine.store(nullptr);
    if (FDevice != 0)
        SDL_CloseAudioDevice(FDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

TAudioEngine* TAudioEngine::Instance() {
    return CurrentEngine.load();
}

// Returns false and leaves the subsystem shut down when either the subsystem or the device cannot
// be opened.
bool TAudioEngine::OpenDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec want;
    std::memset(&want, 0, sizeof want);
    want.freq = kOutputRate;
    want.format = AUDIO_S16SYS;
    want.channels = kOutputChannels;
    want.samples = 1024; // about 23 ms: a short way from decoder to speaker
    want.callback = RenderCallback;
    // The callback gets the raw mixer pointer; FMixer keeps the mixer alive until the destructor
    // has closed the device.
    want.userdata = FMixer.get();
    SDL_AudioSpec have;
    // With no allowed changes SDL converts to the wanted format itself, so the mixer always
    // renders 44100 Hz stereo 16-bit.
    FDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (FDevice == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    FDriver = QString::fromUtf8(SDL_GetCurrentAudioDriver());
    // The device opens paused; unpausing starts the callbacks.
    SDL_PauseAudioDevice(FDevice, 0);
    return true;
}

} // namespace sonaris
