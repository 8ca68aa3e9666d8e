// Memory of the desktop program holding many tracks and a long queue:
//   perf_memory DATA_DIR TRACKS
// Opens the main window on DATA_DIR (see bench/perf_fixture.sh for a queue
// of 10 000 tasks), adds search results as the site client does (four
// uploads per track), shows them and prints the resident memory at each step.
#include "perf_window.h"

#include "downloads/ListLoader.h"
#include "ui/main/MainForm.h"
#include "vk/VKApi.h"

#include <QApplication>
#include <QFile>
#include <cstdio>
#include <sys/resource.h>

using namespace sonaris;

namespace {

long ResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

long PeakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A name of letters only for a number (grouping ignores digits): one
// consonant and one vowel per base-16 digit, so no letter repeats.
QString Word(int n) {
    static const char16_t consonants[] = u"бвгдзклмнпрстфхц";
    QString out;
    do {
        out += QChar(consonants[n % 16]);
        out += QChar(u'а');
        n /= 16;
    } while (n > 0);
    return out;
}

void Report(const char* step) {
    std::printf("%-28s resident %7ld KiB, peak %7ld KiB\n", step, ResidentKiB(), PeakKiB());
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: perf_memory DATA_DIR TRACKS\n");
        return 2;
    }
    Report("started");
    bench::UseDesktopSettings(QString::fromLocal8Bit(argv[1]));
    const int tracks = QByteArray(argv[2]).toInt();

    TForm1 form;
    form.show();
    QApplication::processEvents();
    FinishDownloadListLoading(); // the queue is read on a worker; count it in
    Report("window open");

    TVKApi& client = *form.VClient();
    for (int i = 0; i < tracks * 4; ++i) {
        const int song = i % tracks;
        TVKAudioEntry entry;
        entry.Artist = QStringLiteral("Исполнитель ") + Word(song / 10);
        entry.Title =
            QStringLiteral("Песня ") + Word(song) + (i / tracks == 1 ? QStringLiteral("!") : QString());
        entry.URL =
            QStringLiteral("http://cs%1.vk.com/u%2/audio/%3.mp3").arg(4000 + i % 50).arg(100000 + i).arg(i);
        entry.Duration = 180 + song % 120;
        client.AddAudioEntry(entry);
    }
    client.UpdateAudioResults();
    QApplication::processEvents();
    std::printf("%d tracks in the list\n", client.TrackCount());
    Report("tracks shown");
    form.close();
    return 0;
}
