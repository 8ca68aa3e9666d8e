/*
 * Keeps the program's signal player in a function-local static that starts silent and that
 * SetSignalPlayer can replace. PlaySignal plays a signal at the user's volume only while the
 * option allows it.
 */
#include "playback/SignalSound.h"

#include "core/Options.h"

namespace sonaris {

namespace {

// Silent until the audio engine brings the sounds.
class TSilentSignalPlayer final : public TSignalPlayer {
public:
    void Play(int, double) override {}
};

std::unique_ptr<TSignalPlayer>& Holder() {
    static std::unique_ptr<TSignalPlayer> player = std::make_unique<TSilentSignalPlayer>();
    return player;
}

} // namespace

TSignalPlayer& SignalPlayer() {
    return *Holder();
}

void SetSignalPlayer(std::unique_ptr<TSignalPlayer> player) {
    // A null player puts the silent one back, so SignalPlayer always has an object to return.
    Holder() = player ? std::move(player) : std::make_unique<TSilentSignalPlayer>();
}

void PlaySignal(int signal) {
    const TOptions& options = AppOptions();
    if (!options.UseAudioSignal)
        return;
    // SoundVolume is divided by ten, so a setting of 7 plays at 0.7.
    SignalPlayer().Play(signal, options.SoundVolume / 10.0);
}

} // namespace sonaris
