#pragma once

#include <QString>
#include <memory>

namespace sonaris {

// The two short signal sounds of the program.
enum TSignal : int {
    sgDownloaded = 0, // a file is complete ("Sound/trill.mp3")
    sgLinkAdded = 1,  // a link was queued from its popup ("Sound/add.mp3")
};

// Plays a signal sound; the audio engine puts the real sound behind this seam,
// tests record the calls. Every failure is swallowed: a missing sound file or
// sound card leaves the program silent, nothing more.
class TSignalPlayer {
public:
    virtual ~TSignalPlayer() = default;
    // volume runs from 0 (silent) to 1 (full).
    virtual void Play(int signal, double volume) = 0;
};

class TAudioEngine;

// The signal player of the program: both sounds decoded (on a thread of their
// own, so start-up does not wait) from their files and played on the engine,
// each up to three times at once. A file that cannot be read leaves its signal
// silent.
std::unique_ptr<TSignalPlayer> CreateSampleSignalPlayer(TAudioEngine& engine, const QString& downloadedFile,
                                                        const QString& linkAddedFile);

TSignalPlayer& SignalPlayer();
void SetSignalPlayer(std::unique_ptr<TSignalPlayer> player);

// Plays a signal at the user's SoundVolume, only while UseAudioSignal is on.
void PlaySignal(int signal);

} // namespace sonaris
