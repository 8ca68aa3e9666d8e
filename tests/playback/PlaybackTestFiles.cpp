#include "PlaybackTestFiles.h"

#include "standin/storage/Mp3Encoder.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <cstring>

namespace sonaris::test {

QByteArray ToneMp3(double hertz, double seconds) {
    const auto frames = standin::EncodeMp3(standin::ToneSamples(hertz, seconds, 0.5), 128);
    return QByteArray(reinterpret_cast<const char*>(frames.data()), qsizetype(frames.size()));
}

void WriteFile(const QString& path, const QByteArray& bytes, bool append) {
    QFile file(path);
    if (!file.open(append ? QIODevice::Append : QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

std::vector<std::int16_t> ReferenceDecode(const QString& path) {
    QProcess mpg123;
    mpg123.start("mpg123", {"-q", "-s", "--stereo", "-r", "44100", "-e", "s16", path});
    if (!mpg123.waitForFinished(30000) || mpg123.exitCode() != 0)
        return {};
    const QByteArray raw = mpg123.readAllStandardOutput();
    std::vector<std::int16_t> samples(std::size_t(raw.size()) / 2);
    std::memcpy(samples.data(), raw.constData(), samples.size() * 2);
    return samples;
}

bool WaitUntil(const std::function<bool()>& done, int ms) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return true;
}

} // namespace sonaris::test
