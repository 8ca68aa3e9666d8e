/*
 * Wraps a TStreamCore as the owner's handle for one playing file, and forwards every control and
 * query to the core. Open sets the core up, starts it and adds it to the engine's mixer before it
 * hands out the handle. The destructor takes the core out of the mixer before shutting it down.
 */
#include "playback/AudioStream.h"

#include "playback/StreamCore.h"

namespace sonaris {

TAudioStream::TAudioStream(std::shared_ptr<TStreamCore> core) : FCore(std::move(core)) {}

std::unique_ptr<TAudioStream> TAudioStream::Open(TAudioEngine& engine, const QString& path,
                                                 std::int64_t expectedSize) {
    auto core = std::make_shared<TStreamCore>();
    // A file that cannot be opened yet leaves nothing in the mixer; the caller gets null.
    if (!core->Open(path, expectedSize))
        return nullptr;
    core->Start();
    engine.Mixer()->Add(core);
    std::unique_ptr<TAudioStream> stream(new TAudioStream(core));
    // Held weakly, so a mixer that is already gone is skipped in the destructor.
    stream->FMixer = engine.Mixer();
    return stream;
}

TAudioStream::~TAudioStream() {
    // Removing first means the audio thread has stopped calling the core by the time it shuts
    // down.
    if (auto mixer = FMixer.lock())
        mixer->Remove(FCore.get());
    FCore->Shutdown();
}

void TAudioStream::Play() {
    FCore->Play();
}

void TAudioStream::Pause() {
    FCore->Pause();
}

void TAudioStream::Stop() {
    FCore->Stop();
}

TStreamState TAudioStream::State() const {
    return FCore->State();
}

bool TAudioStream::Failed() const {
    return FCore->Failed();
}

void TAudioStream::SetVolume(double volume) {
    FCore->SetVolume(volume);
}

double TAudioStream::Volume() const {
    return FCore->Volume();
}

std::int64_t TAudioStream::Length() const {
    return FCore->Length();
}

std::int64_t TAudioStream::Position() const {
    return FCore->Position();
}

void TAudioStream::SetPosition(std::int64_t bytes) {
    FCore->SetPosition(bytes);
}

void TAudioStream::SetComplete() {
    FCore->SetComplete();
}

void TAudioStream::SetExpectedSize(std::int64_t bytes) {
    FCore->SetExpectedSize(bytes);
}

} // namespace sonaris
