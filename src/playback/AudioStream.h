#pragma once

#include <QString>
#include <cstdint>
#include <memory>

namespace sonaris {

class TAudioEngine;
class TMixer;
class TStreamCore;

enum class TStreamState {
    Stopped, // not started, stopped, or played to its end
    Playing,
    Paused,
    Stalled, // playing, but waiting for bytes the download has not brought yet
};

// One MP3 file played through the engine's mixer. The file may still be
// growing: the decoder (on a thread of its own) then waits at its end for more
// bytes until SetComplete. Lengths and positions are bytes of decoded audio
// in the mixer's format. All methods are for the owner's thread.
class TAudioStream {
public:
    // Opens path for playing, or returns null when it is not (yet) a playable
    // MP3: missing, too short so far, or not MPEG audio. Never waits for more
    // bytes. expectedSize, when known, is the size the file will have, so the
    // length counts the whole track from the start.
    static std::unique_ptr<TAudioStream> Open(TAudioEngine& engine, const QString& path,
                                              std::int64_t expectedSize = 0);
    // Stops the sound at once and frees the decoder.
    ~TAudioStream();
    TAudioStream(const TAudioStream&) = delete;
    TAudioStream& operator=(const TAudioStream&) = delete;

    // Plays on from where it is (from the start once played to the end).
    void Play();
    void Pause();
    // Pauses and goes back to the start.
    void Stop();
    TStreamState State() const;
    // The decoder met data it could not get past; what came before it has played.
    bool Failed() const;

    // 0 (silent) to 1 (as decoded).
    void SetVolume(double volume);
    double Volume() const;

    // The expected length; it follows the file while it grows unless the
    // final size was given, and becomes exact at the end of the file.
    std::int64_t Length() const;
    std::int64_t Position() const;
    // Goes to a byte position (rounded down to a whole frame). A point past
    // what has arrived of a growing file goes to the arrival point and waits
    // there for more.
    void SetPosition(std::int64_t bytes);

    // The file will not grow any more: its end is the end of the track.
    void SetComplete();
    // The size the file will have, once the download knows it.
    void SetExpectedSize(std::int64_t bytes);

private:
    explicit TAudioStream(std::shared_ptr<TStreamCore> core);
    std::shared_ptr<TStreamCore> FCore;
    std::weak_ptr<TMixer> FMixer;
};

} // namespace sonaris
