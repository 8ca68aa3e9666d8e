/*
 * Gives tests a small disk: a size-limited tmpfs mounted on a temporary directory, unmounted on
 * destruction. Fill writes a filler file until writes fail, and Free deletes that file. If the
 * mount fails, FMounted stays false and SetReadOnly returns false.
 */
#include "support/SmallDisk.h"

#include <QFile>
#include <sys/mount.h>

namespace sonaris::test {
namespace {

QString FillerName() {
    return QStringLiteral(".filler");
}

} // namespace

TSmallDisk::TSmallDisk(int kilobytes) {
    if (!FDir.isValid())
        return;
    // 64 kilobytes gives "size=64k,mode=0755".
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
    FMounted =
        ::mount("tmpfs", QFile::encodeName(FDir.path()).constData(), "tmpfs", 0, options.constData()) == 0;
}

TSmallDisk::~TSmallDisk() {
    // MNT_DETACH detaches the mount even while files on it are still open.
    if (FMounted)
        ::umount2(QFile::encodeName(FDir.path()).constData(), MNT_DETACH);
}

void TSmallDisk::Fill() {
    FillDisk(Path());
}

void TSmallDisk::Free() {
    FreeDisk(Path());
}

void FillDisk(const QString& dir) {
    QFile filler(dir + QLatin1Char('/') + FillerName());
    // Unbuffered, so each write reaches the file system and the first refused write ends the loop.
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'f');
    // Whole 4096-byte blocks first, then single bytes fill what remains.
    while (filler.write(block) == block.size()) {
    }
    // The last page may take a few bytes more.
    while (filler.write("f", 1) == 1) {
    }
}

void FreeDisk(const QString& dir) {
    QFile::remove(dir + QLatin1Char('/') + FillerName());
}

bool TSmallDisk::SetReadOnly(bool on) {
    // Remounts the same tmpfs, setting or clearing read-only; this fails at once when nothing was
    // mounted.
    return FMounted && ::mount("tmpfs", QFile::encodeName(FDir.path()).constData(), "tmpfs",
                               MS_REMOUNT | (on ? MS_RDONLY : 0), nullptr) == 0;
}

} // namespace sonaris::test
