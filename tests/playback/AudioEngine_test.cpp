// The audio engine on SDL's silent drivers: what reaches the output, growing
// files, seeking, and files that are not what they claim.
#include "PlaybackTestFiles.h"

#include "playback/AudioEngine.h"
#include "playback/AudioSample.h"
#include "playback/AudioStream.h"
#include "playback/SignalSound.h"
#include "standin/storage/Mp3Frames.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <set>

using namespace sonaris;
using namespace sonaris::test;

namespace {

// Bytes of output per second; stream positions and lengths are in these bytes, so 4 * kSecond is
// the point four seconds in.
constexpr std::int64_t kSecond = std::int64_t(kOutputRate) * kBytesPerFrame;

class AudioEngineTest : public ::testing::Test {
protected:
    QString Path(const QString& name) const { return FDir.filePath(name); }

    QTemporaryDir FDir;
};

// True once the stream reaches Stopped within ms milliseconds.
bool Ends(TAudioStream& stream, int ms) {
    return WaitUntil([&] { return stream.State() == TStreamState::Stopped; }, ms);
}

TEST_F(AudioEngineTest, OutputHoldsExactlyWhatMpg123Decodes) {
    const QString tone = Path("tone.mp3");
    WriteFile(tone, ToneMp3(440, 1.5));
    const std::vector<std::int16_t> reference = ReferenceDecode(tone);
    // Without the mpg123 program the reference stays short and this assertion says why.
    ASSERT_GT(reference.size(), std::size_t(kOutputRate * 2)) << "the mpg123 program is needed";

    const QString output = Path("output.raw");
    // The disk driver writes everything mixed to SDL_DISKAUDIOFILE; the engine lives only inside
    // the block, so the file is read after it is gone.
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", output.toLocal8Bit());
    {
        TAudioEngine engine;
        ASSERT_EQ(engine.DriverName(), "disk");
        auto stream = TAudioStream::Open(engine, tone);
        ASSERT_TRUE(stream);
        // No more bytes will come, so reaching the end stops the stream instead of stalling it.
        stream->SetComplete();
        stream->Play();
        ASSERT_TRUE(Ends(*stream, 10000));
        // Length counts bytes, two per 16-bit sample of the reference.
        EXPECT_EQ(stream->Length(), std::int64_t(reference.size()) * 2);
        EXPECT_EQ(stream->Position(), stream->Length());
    }
    // Back to the silent dummy driver for the tests that follow.
    qputenv("SDL_AUDIODRIVER", "dummy");

    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    // An odd last byte is dropped by the division.
    std::vector<std::int16_t> heard(std::size_t(raw.size()) / 2);
    std::memcpy(heard.data(), raw.constData(), heard.size() * 2);
    // The output is silent until the stream starts; from its first sound on it
    // must be the reference, sample for sample.
    auto first = [](const std::vector<std::int16_t>& s) {
        // Index of the first nonzero sample, or the size when all are zero.
        return std::find_if(s.begin(), s.end(), [](std::int16_t v) { return v != 0; }) - s.begin();
    };
    const auto heardStart = first(heard);
    const auto referenceStart = first(reference);
    const auto count = std::int64_t(reference.size()) - referenceStart;
    ASSERT_GE(std::int64_t(heard.size()) - heardStart, count);
    // Only the stretch from the first sound on is compared; the output may run longer than the
    // reference.
    EXPECT_TRUE(std::equal(reference.begin() + referenceStart, reference.end(), heard.begin() + heardStart));
}

TEST_F(AudioEngineTest, GrowingFileWaitsAtItsEndAndPlaysOnWhenMoreArrives) {
    TAudioEngine engine;
    const QByteArray whole = ToneMp3(330, 2.0);
    const qsizetype half = whole.size() / 2;
    const QString path = Path("growing.mp3");
    WriteFile(path, whole.left(half));

    // Passing the full size lets Length cover the whole track while only half is on disk.
    auto stream = TAudioStream::Open(engine, path, whole.size());
    ASSERT_TRUE(stream);
    const std::int64_t expected = stream->Length();
    EXPECT_NEAR(double(expected), 2.0 * kSecond, 0.1 * kSecond); // the whole track from the start
    stream->Play();
    // The stall is expected near one second, where the first half of the bytes ends.
    ASSERT_TRUE(WaitUntil(
        [&] { return stream->State() == TStreamState::Stalled && stream->Position() > kSecond / 2; }, 5000));
    const std::int64_t stalledAt = stream->Position();
    EXPECT_NEAR(double(stalledAt), 1.0 * kSecond, 0.15 * kSecond);
    QThread::msleep(200);
    EXPECT_EQ(stream->Position(), stalledAt) << "no sound is made up while the download waits";

    // The rest is added to the same file while the stream waits.
    WriteFile(path, whole.mid(half), true);
    ASSERT_TRUE(WaitUntil([&] { return stream->Position() > stalledAt + kSecond / 4; }, 3000));
    EXPECT_NE(stream->State(), TStreamState::Stopped) << "still waiting for what may come";
    stream->SetComplete();
    ASSERT_TRUE(Ends(*stream, 5000));
    EXPECT_FALSE(stream->Failed());
    EXPECT_EQ(stream->Position(), stream->Length());
}

TEST_F(AudioEngineTest, SeeksWithinTheFileAndToTheArrivalPointBeyondIt) {
    TAudioEngine engine;
    const QByteArray whole = ToneMp3(550, 6.0);
    const QString path = Path("seek.mp3");
    WriteFile(path, whole);
    auto stream = TAudioStream::Open(engine, path);
    ASSERT_TRUE(stream);
    stream->SetComplete();
    // 3 bytes past four seconds falls inside a frame, so the position rounds down to 4 * kSecond.
    stream->SetPosition(4 * kSecond + 3); // not a whole frame
    EXPECT_EQ(stream->Position(), 4 * kSecond);
    stream->Play();
    ASSERT_TRUE(WaitUntil([&] { return stream->Position() > 4 * kSecond + kSecond / 10; }, 3000));
    stream->Pause();
    QThread::msleep(100);
    const std::int64_t paused = stream->Position();
    QThread::msleep(200);
    EXPECT_EQ(stream->Position(), paused);
    EXPECT_EQ(stream->State(), TStreamState::Paused);
    // Stop returns the position to 0, unlike Pause, which keeps it.
    stream->Stop();
    EXPECT_EQ(stream->Position(), 0);

    // Only a third on disk: a seek to the end lands before the arrival point.
    const QString growing = Path("growing.mp3");
    WriteFile(growing, whole.left(whole.size() / 3));
    auto partial = TAudioStream::Open(engine, growing, whole.size());
    ASSERT_TRUE(partial);
    partial->Play();
    partial->SetPosition(5 * kSecond);
    ASSERT_TRUE(WaitUntil(
        [&] { return partial->State() == TStreamState::Stalled && partial->Position() > kSecond / 2; },
        5000));
    // A third of 6 s is 2 s, so the position stays under 2 s plus a tenth.
    EXPECT_LT(partial->Position(), 2 * kSecond + kSecond / 10);
    EXPECT_GT(partial->Position(), kSecond / 2);
}

TEST_F(AudioEngineTest, FilesThatAreNotMp3NeitherCrashNorHang) {
    TAudioEngine engine;
    const QByteArray tone = ToneMp3(440, 1.0);
    QByteArray noise(64 * 1024, '\0');
    // A fixed seed keeps the noise the same on each run.
    QRandomGenerator random(7);
    for (char& c : noise)
        c = char(random.bounded(256));
    struct TCase {
        const char* Name;
        QByteArray Bytes;
        bool Opens;
    };
    // A truncated tone and a tone followed by noise still open and must play out; empty, text and
    // a lone 4-byte header do not open.
    const TCase cases[] = {
        {"empty", QByteArray(), false},
        {"text", QByteArray("<html><body>404 Not Found</body></html>").repeated(50), false},
        {"one frame header", tone.left(4), false},
        {"truncated", tone.left(tone.size() * 2 / 3), true},
        {"tone then garbage", tone + noise, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QString path = Path(QString::fromUtf8(c.Name) + ".mp3");
        WriteFile(path, c.Bytes);
        auto stream = TAudioStream::Open(engine, path);
        ASSERT_EQ(bool(stream), c.Opens);
        if (!stream)
            continue;
        stream->SetComplete();
        // Each opened stream plays from 0 and must stop within 8 s.
        stream->SetPosition(0);
        stream->Play();
        EXPECT_TRUE(Ends(*stream, 8000));
    }
    // Noise alone may pass for frames here and there; it must still come to an end.
    WriteFile(Path("noise.mp3"), noise);
    if (auto stream = TAudioStream::Open(engine, Path("noise.mp3"))) {
        stream->SetComplete();
        stream->Play();
        EXPECT_TRUE(Ends(*stream, 8000));
    }
    // A missing file yields no stream.
    EXPECT_FALSE(TAudioStream::Open(engine, Path("missing.mp3")));
}

TEST_F(AudioEngineTest, SamplePlaysThreeTimesAtOnceAtMost) {
    TAudioEngine engine;
    const QString path = Path("signal.mp3");
    WriteFile(path, ToneMp3(880, 0.5));
    auto sample = TAudioSample::Load(path);
    ASSERT_TRUE(sample);
    EXPECT_NEAR(double(sample->Frames()), 0.5 * kOutputRate, 0.05 * kOutputRate);
    engine.Mixer()->Add(sample);
    for (int i = 0; i < 4; ++i)
        sample->Play(0.5);
    EXPECT_EQ(sample->Playing(), 3);
    EXPECT_TRUE(WaitUntil([&] { return sample->Playing() == 0; }, 3000));
    // The sample is taken out of the mixer before it goes away at the end of the test.
    engine.Mixer()->Remove(sample.get());

    WriteFile(Path("text.mp3"), "not a sound");
    // Loading text or a missing file yields no sample.
    EXPECT_FALSE(TAudioSample::Load(Path("text.mp3")));
    EXPECT_FALSE(TAudioSample::Load(Path("missing.mp3")));
}

} // namespace

namespace {

// Peaks of the sounds in a recorded output, a sound being what lies between
// stretches of more than 0.2 s of silence.
std::vector<int> SoundPeaks(const QByteArray& raw) {
    std::vector<int> peaks;
    const auto* samples = reinterpret_cast<const std::int16_t*>(raw.constData());
    const qsizetype count = raw.size() / 2;
    // quiet starts at count, so the very first sound opens a new peak before peaks.back() is used.
    qsizetype quiet = count;
    for (qsizetype i = 0; i < count; ++i) {
        if (samples[i] == 0) {
            ++quiet;
            continue;
        }
        // More than a fifth of a second of zero samples, kOutputRate * kOutputChannels / 5
        // interleaved values, separates two sounds; a single zero inside a waveform only raises
        // quiet to 1 and is then reset.
        if (quiet > kOutputRate * kOutputChannels / 5)
            peaks.push_back(0);
        quiet = 0;
        // A sound's peak is the largest absolute sample in it.
        peaks.back() = std::max(peaks.back(), std::abs(int(samples[i])));
    }
    return peaks;
}

TEST_F(AudioEngineTest, SignalSoundsPlayAtTheirVolume) {
    const QString output = Path("signals.raw");
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", output.toLocal8Bit());
    {
        TAudioEngine engine;
        const QString sounds = qEnvironmentVariable("SONARIS_SOURCE_DIR") + "/Sound/";
        auto player = CreateSampleSignalPlayer(engine, sounds + "trill.mp3", Path("missing.mp3"));
        QThread::msleep(300); // decoding the sounds
        // sgDownloaded plays at full volume, then after a second at half volume, giving two
        // separate sounds.
        player->Play(sgDownloaded, 1.0);
        player->Play(sgLinkAdded, 1.0); // no file: silent
        QThread::msleep(1000);
        player->Play(sgDownloaded, 0.5);
        QThread::msleep(1000);
    }
    qputenv("SDL_AUDIODRIVER", "dummy");
    QFile file(output);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<int> peaks = SoundPeaks(file.readAll());
    // Expects two sounds: the first loud, the second with half its peak to within 0.01.
    ASSERT_EQ(peaks.size(), 2u);
    EXPECT_GT(peaks[0], 8000);
    EXPECT_NEAR(double(peaks[1]) / peaks[0], 0.5, 0.01);
}

} // namespace

namespace {

TEST_F(AudioEngineTest, DemoUploadsCarryAMelody) {
    // 128 kbit/s is 16000 bytes a second, so 96000 bytes hold six seconds.
    const std::int64_t size = 16000 * 6; // six seconds at 128 kbit/s
    const standin::TMp3Frames frames(128, size);
    QByteArray bytes(size, '\0');
    // Reads the first size bytes that TMp3Frames makes for that bit rate.
    frames.Read(0, bytes.data(), size);
    WriteFile(Path("demo.mp3"), bytes);
    const std::vector<std::int16_t> pcm = ReferenceDecode(Path("demo.mp3"));
    ASSERT_NEAR(double(pcm.size()) / kOutputChannels / kOutputRate, 6.0, 0.2);
    // Pitch by zero crossings of the left channel, a quarter second at a time.
    std::set<int> pitches;
    // A quarter second of interleaved samples; stepping i by two follows the left channel.
    const std::size_t window = kOutputRate / 4 * kOutputChannels;
    for (std::size_t start = 0; start + window <= pcm.size(); start += window) {
        int crossings = 0;
        // A tone of f Hz crosses zero f/2 times in a quarter second, so more than 100 crossings
        // means above 200 Hz, and each bin of 20 crossings spans 40 Hz.
        for (std::size_t i = start + 2; i < start + window; i += 2)
            crossings += (pcm[i - 2] < 0) != (pcm[i] < 0);
        if (crossings > 100)
            pitches.insert(crossings / 20); // about 40 Hz steps
    }
    EXPECT_GE(pitches.size(), 4u) << "several notes, not silence or one tone";
}

} // namespace
