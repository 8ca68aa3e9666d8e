/*
 * Plays an MP3 file that may still be arriving. A decoder thread (Run) reads the growing file
 * through mpg123 and pushes decoded 16-bit samples into a ring, and the mixer's MixInto drains and
 * scales them into the output. FLock and FWake tie the two sides together: the decoder sleeps
 * until there is room, a seek request or quit, and each drain wakes it. Every seek request raises
 * FGeneration and empties the ring, so a push, seek or finish that carries an older generation is
 * dropped. Open builds the decoder that Start's thread uses, and Shutdown joins that thread.
 */
#include "playback/StreamCore.h"

#include <algorithm>
#include <mpg123.h>

namespace sonaris {

namespace {
// Half a second of decoded audio waits in the ring: enough to ride out a
// busy moment, little enough that a seek is heard at once.
constexpr std::size_t kRingSamples = kOutputRate / 2 * kOutputChannels;
// A seek into a growing file stops this far before the arrival point.
constexpr std::int64_t kArrivalMargin = kOutputRate;
} // namespace

// The ring is sized once here and never resized, so every index wraps with FRing.size().
TStreamCore::TStreamCore() : FRing(kRingSamples) {}

TStreamCore::~TStreamCore() {
    // Stops and joins the decoder thread before the members it uses are destroyed.
    Shutdown();
}

bool TStreamCore::Open(const QString& path, std::int64_t expectedSize) {
    FExpectedSize.store(expectedSize);
    if (!FFile.Open(path))
        return false;
    FDecoder = MakeMp3Decoder();
    if (!FDecoder)
        return false;
    mpg123_handle* mh = FDecoder.get();
    // mpg123 reads through TGrowingFile's callbacks instead of a descriptor, so it sees the file
    // as the file grows.
    if (mpg123_replace_reader_handle(mh, &TGrowingFile::ReadFor, &TGrowingFile::SeekFor, nullptr) !=
            MPG123_OK ||
        mpg123_open_handle(mh, &FFile) != MPG123_OK)
        return false;
    // The larger of the announced size and the bytes already here gives mpg123 a size to estimate
    // the length from.
    mpg123_set_filesize(mh, std::max(FExpectedSize.load(), FFile.Arrived()));
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // Asking for the format makes mpg123 find the first frame; a failure here is how Open answers
    // false for data that is not playable yet.
    if (mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK)
        return false;
    RefreshLength();
    return true;
}

void TStreamCore::Start() {
    // Switched on only now, so the reads made during Open did not wait for bytes.
    FFile.SetWaiting(true);
    FThread = std::thread([this] { Run(); });
}

void TStreamCore::Shutdown() {
    {
        std::lock_guard lock(FLock);
        FQuit = true;
        // FQuit is set under the lock so the wait predicates see it, and Interrupt breaks a read
        // that is waiting for bytes.
        FFile.Interrupt();
    }
    FWake.notify_all();
    // Not joinable when Start never ran, so Shutdown also works after a failed Open.
    if (FThread.joinable())
        FThread.join();
}

void TStreamCore::Run() {
    mpg123_handle* mh = FDecoder.get();
    // The thread's own copy, updated only when it takes a seek; every push and finish carries it
    // so that work for an old position is discarded.
    std::uint64_t generation = 0;
    for (;;) {
        std::int64_t seekTo = -1;
        {
            std::unique_lock lock(FLock);
            // Sleeps once decoding has ended (Finish set FDecoderEnded) until a seek or quit
            // comes.
            FWake.wait(lock, [this] { return FQuit || FSeekPending || !FDecoderEnded; });
            if (FQuit)
                return;
            if (FSeekPending) {
                FSeekPending = false;
                // Cleared while the lock is held, so an Interrupt from any later RequestSeek comes
                // after this and stays set.
                FFile.ClearInterrupt();
                seekTo = FSeekFrame;
                generation = FGeneration;
            }
        }
        if (seekTo >= 0) {
            // Runs outside the lock because seeking may block on reads.
            Seek(seekTo, generation);
            continue;
        }
        // Re-estimates the length as bytes arrive; returns at once when the size has not changed.
        RefreshLength();
        off_t frameNumber = 0;
        unsigned char* audio = nullptr;
        std::size_t bytes = 0;
        const int result = mpg123_decode_frame(mh, &frameNumber, &audio, &bytes);
        // bytes / sizeof(int16_t) gives samples; for example, 4608 bytes become 2304 samples.
        if (result == MPG123_OK || result == MPG123_NEW_FORMAT) {
            if (bytes > 0)
                Push(reinterpret_cast<const std::int16_t*>(audio), bytes / sizeof(std::int16_t), generation);
        } else if (FFile.Interrupted()) {
            continue; // a seek or the end of the stream cut the wait short
        } else {
            // MPG123_DONE is a clean end; any other error marks the stream failed.
            Finish(result != MPG123_DONE, generation);
        }
    }
}

void TStreamCore::Seek(std::int64_t frame, std::uint64_t generation) {
    if (!FFile.Complete()) {
        // Not there yet: go as near to the arrival point as the bytes allow.
        const std::int64_t arrived = FFile.CheckArrived();
        const std::int64_t size = std::max(FExpectedSize.load(), arrived);
        // FLength is in bytes, so dividing by kBytesPerFrame gives frames.
        const std::int64_t length = FLength.load() / kBytesPerFrame;
        // A size of 0 means nothing is known, so the target is left unclamped and the division is
        // avoided.
        if (size > 0) {
            // The target is clamped in proportion to the bytes arrived: 1,000,000 frames with 3 MB
            // of 6 MB arrived gives 500,000 frames, less one second of margin, floored at 0.
            const std::int64_t reachable = std::max<std::int64_t>(
                0, std::int64_t(double(length) * double(arrived) / double(size)) - kArrivalMargin);
            frame = std::min(frame, reachable);
        }
    }
    // mpg123_seek returns the frame it actually reached, which may differ from the one asked for.
    const off_t landed = mpg123_seek(FDecoder.get(), off_t(frame), SEEK_SET);
    if (landed < 0) {
        // A failure during an interrupt comes from a newer seek or shutdown, not from bad data.
        if (!FFile.Interrupted())
            Finish(true, generation);
        return;
    }
    std::lock_guard lock(FLock);
    // RequestSeek already set the base to the requested frame; this corrects it to the frame the
    // decoder reached, unless a newer seek has come in since.
    if (generation == FGeneration)
        FBaseFrame = landed;
}

void TStreamCore::Push(const std::int16_t* samples, std::size_t count, std::uint64_t generation) {
    std::unique_lock lock(FLock);
    std::size_t done = 0;
    while (done < count) {
        // Waits for room; on quit or a new generation the rest of the batch is dropped.
        FWake.wait(lock, [&] { return FQuit || generation != FGeneration || FRingCount < FRing.size(); });
        if (FQuit || generation != FGeneration)
            return;
        const std::size_t tail = (FRingHead + FRingCount) % FRing.size();
        // Room stops at the vector's end, so a wrapped batch is copied in two runs. For example,
        // with size 8, head 6 and count 1, tail is 7 and room is 1.
        const std::size_t room = std::min(FRing.size() - FRingCount, FRing.size() - tail);
        const std::size_t n = std::min(room, count - done);
        std::copy_n(samples + done, n, FRing.begin() + std::ptrdiff_t(tail));
        FRingCount += n;
        done += n;
    }
}

void TStreamCore::Finish(bool failed, std::uint64_t generation) {
    // At a clean end, mpg123_tell is the sample count actually decoded, which becomes the exact
    // length.
    const off_t end = failed ? 0 : mpg123_tell(FDecoder.get());
    std::lock_guard lock(FLock);
    // A finish from before a newer seek is ignored.
    if (generation != FGeneration)
        return;
    FDecoderEnded = true;
    if (failed)
        FFailed.store(true);
    else if (end > 0)
        FLength.store(std::int64_t(end) * kBytesPerFrame); // exact now
}

// Called from Open and then only from the decoder thread, which is why FLengthFileSize needs no
// lock.
void TStreamCore::RefreshLength() {
    const std::int64_t size = std::max(FExpectedSize.load(), FFile.CheckArrived());
    // FLengthFileSize starts at -1, so the first call always computes.
    if (size == FLengthFileSize)
        return;
    FLengthFileSize = size;
    mpg123_set_filesize(FDecoder.get(), off_t(size));
    // A result of 0 or less means the length is not known yet, and the previous estimate stays.
    const off_t samples = mpg123_length(FDecoder.get());
    if (samples > 0)
        FLength.store(std::int64_t(samples) * kBytesPerFrame);
}

void TStreamCore::RequestSeek(std::int64_t frame) {
    ++FGeneration;
    FRingHead = 0;
    FRingCount = 0;
    // Position jumps to the target at once, before the decoder has got there.
    FBaseFrame = frame;
    FPlayedFrames = 0;
    FDecoderEnded = false;
    FSeekPending = true;
    FSeekFrame = frame;
    FStarved.store(false);
    // Cuts short a read that is waiting for bytes, so Run sees the seek quickly.
    FFile.Interrupt();
    FWake.notify_all();
}

void TStreamCore::Play() {
    std::lock_guard lock(FLock);
    // Played to its end: start again from the beginning.
    if (FPlay.load() == plStopped && FDecoderEnded && FRingCount == 0 && !FFailed.load())
        RequestSeek(0);
    FPlay.store(plPlaying);
}

void TStreamCore::Pause() {
    // Only Playing becomes Paused; a stopped stream stays stopped.
    int playing = plPlaying;
    FPlay.compare_exchange_strong(playing, plPaused);
}

void TStreamCore::Stop() {
    std::lock_guard lock(FLock);
    FPlay.store(plStopped);
    // Rewinding here makes the next Play start from the beginning with an empty ring.
    RequestSeek(0);
}

TStreamState TStreamCore::State() const {
    switch (FPlay.load()) {
    case plPlaying:
        // Stalled means playing, but the last mix found fewer samples than it needed.
        return FStarved.load() ? TStreamState::Stalled : TStreamState::Playing;
    case plPaused:
        return TStreamState::Paused;
    default:
        return TStreamState::Stopped;
    }
}

void TStreamCore::SetVolume(double volume) {
    FVolume.store(float(std::clamp(volume, 0.0, 1.0)));
}

std::int64_t TStreamCore::Position() const {
    std::lock_guard lock(FLock);
    // For example, base 1000 with 500 frames played gives 1500 * kBytesPerFrame.
    return (FBaseFrame + FPlayedFrames) * kBytesPerFrame;
}

void TStreamCore::SetPosition(std::int64_t bytes) {
    std::lock_guard lock(FLock);
    // Negative positions become 0; bytes are rounded down to whole frames.
    RequestSeek(std::max<std::int64_t>(0, bytes) / kBytesPerFrame);
}

void TStreamCore::MixInto(std::int32_t* acc, int frames) {
    if (FPlay.load() != plPlaying)
        return;
    const float volume = FVolume.load();
    // Volume in 16.16 fixed point: 0.5 gives 32768, which turns sample 1000 into 500.
    const std::int32_t scale = std::int32_t(volume * 65536.0f);
    {
        std::lock_guard lock(FLock);
        const std::size_t wanted = std::size_t(frames) * kOutputChannels;
        // Samples across all channels, so `wanted` is frames * kOutputChannels.
        const std::size_t n = std::min(wanted, FRingCount);
        for (std::size_t i = 0; i < n; ++i) {
            const std::int32_t sample = FRing[(FRingHead + i) % FRing.size()];
            // At full volume the multiply and shift are skipped.
            acc[i] += scale == 65536 ? sample : (sample * scale) >> 16;
        }
        FRingHead = (FRingHead + n) % FRing.size();
        FRingCount -= n;
        FPlayedFrames += std::int64_t(n / kOutputChannels);
        // A short read stops playback when decoding has ended; otherwise the stream is marked
        // starved.
        if (n < wanted) {
            if (FDecoderEnded)
                FPlay.store(plStopped); // played to the end
            else
                FStarved.store(true);
        } else {
            FStarved.store(false);
        }
    }
    // Wakes a decoder that is waiting in Push for room, after the lock is released.
    FWake.notify_all();
}

} // namespace sonaris
