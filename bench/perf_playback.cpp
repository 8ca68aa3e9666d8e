// Playback figures, side by side in one run:
//  1. decoding CPU per minute of audio, the engine's decoder against the
//     mpg123 program on the same file;
//  2. time from the first bytes of a growing file on disk to the first
//     samples taken by the output, the file arriving at 128 kbit/s.
// Usage: perf_playback [RUNS]   (SDL_AUDIODRIVER=dummy needs no sound card)
#include "playback/AudioEngine.h"
#include "playback/AudioStream.h"
#include "playback/Mp3Decoder.h"
#include "standin/storage/Mp3Frames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <mpg123.h>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace sonaris;

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double ChildrenCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Decodes the whole file as the engine's streams do; returns seconds of audio.
double EngineDecode(const QString& path) {
    TMpg123Handle decoder = MakeMp3Decoder();
    mpg123_open(decoder.get(), path.toLocal8Bit().constData());
    std::int64_t bytes = 0;
    for (;;) {
        off_t frame = 0;
        unsigned char* audio = nullptr;
        std::size_t size = 0;
        const int result = mpg123_decode_frame(decoder.get(), &frame, &audio, &size);
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            break;
        bytes += std::int64_t(size);
    }
    return double(bytes) / (kOutputRate * kBytesPerFrame);
}

void ToolDecode(const QString& path) {
    QProcess mpg123;
    mpg123.setStandardOutputFile(QProcess::nullDevice());
    mpg123.start("mpg123", {"-q", "-s", "--stereo", "-r", "44100", "-e", "s16", path});
    mpg123.waitForFinished(-1);
}

// Milliseconds from the first bytes on disk to the first samples played.
double FirstSound(TAudioEngine& engine, const QString& path, const QByteArray& content) {
    QFile::remove(path);
    QFile out(path);
    out.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    QElapsedTimer clock;
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        // 128 kbit/s in 1 KiB pieces, as a throttled download writes them.
        for (qsizetype at = 0; at < content.size() && !stop.load(); at += 1024) {
            out.write(content.mid(at, 1024));
            if (at == 0)
                clock.start();
            std::this_thread::sleep_for(std::chrono::microseconds(1024 * 1000000 / 16000));
        }
    });
    std::unique_ptr<TAudioStream> stream;
    double ms = -1;
    while (ms < 0) {
        if (!stream && clock.isValid()) {
            stream = TAudioStream::Open(engine, path, content.size());
            if (stream)
                stream->Play();
        }
        if (stream && stream->Position() > 0)
            ms = double(clock.nsecsElapsed()) / 1e6;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop.store(true);
    writer.join();
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const QString path = dir.filePath("minute.mp3");
    {
        const std::int64_t size = 24000 * 60; // one minute at 192 kbit/s
        QByteArray bytes(size, '\0');
        standin::TMp3Frames(192, size).Read(0, bytes.data(), size);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }

    std::vector<double> engine;
    std::vector<double> tool;
    for (int i = 0; i < runs; ++i) {
        double cpu = CpuSeconds();
        const double seconds = EngineDecode(path);
        engine.push_back((CpuSeconds() - cpu) * 60.0 / seconds);
        cpu = ChildrenCpuSeconds();
        ToolDecode(path);
        tool.push_back((ChildrenCpuSeconds() - cpu) * 60.0 / seconds);
    }
    std::sort(engine.begin(), engine.end());
    std::sort(tool.begin(), tool.end());
    std::printf("decoding CPU per minute of audio (median of %d): engine %.1f ms, mpg123 program %.1f ms\n",
                runs, engine[engine.size() / 2] * 1000, tool[tool.size() / 2] * 1000);

    TAudioEngine output;
    QByteArray content(16000 * 10, '\0');
    standin::TMp3Frames(128, content.size()).Read(0, content.data(), content.size());
    std::vector<double> first;
    for (int i = 0; i < runs; ++i)
        first.push_back(FirstSound(output, dir.filePath("growing.mp3"), content));
    std::sort(first.begin(), first.end());
    std::printf("first bytes on disk to first samples out at 128 kbit/s (%s output, median of %d): %.0f ms "
                "(max %.0f ms)\n",
                qPrintable(output.DriverName()), runs, first[first.size() / 2], first.back());
    return 0;
}
