#pragma once

#include <QString>
#include <QTemporaryDir>

namespace sonaris::test {

// A tiny file system of its own (tmpfs) where a test can run out of space or
// find the disk read-only. Needs the right to mount (root, as in CI); a test
// without it skips: SONARIS_NEED_SMALL_DISK(disk).
class TSmallDisk {
public:
    explicit TSmallDisk(int kilobytes = 256);
    ~TSmallDisk();
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;

    bool Mounted() const { return FMounted; }
    // The mount point, ending in "/".
    QString Path() const { return FDir.path() + QLatin1Char('/'); }
    // Takes every free byte (a filler file); Free gives them back.
    void Fill();
    void Free();
    // Mounts the file system again read-only or writable.
    bool SetReadOnly(bool on);

private:
    QTemporaryDir FDir;
    bool FMounted = false;
};

// Takes every free byte of the file system holding dir (a hidden filler file
// there), and gives them back.
void FillDisk(const QString& dir);
void FreeDisk(const QString& dir);

#define SONARIS_NEED_SMALL_DISK(disk)                                                                        \
    if (!(disk).Mounted())                                                                                   \
    GTEST_SKIP() << "mounting a small file system is not permitted here"

} // namespace sonaris::test
