/*
 * Feeds libmpg123 from a file that a download may still be appending to. ReadFor and SeekFor are
 * the reader callbacks handed to the decoder. At the end of the file, Read checks the size with
 * fstat every 20 ms, and SetComplete or Interrupt wake it at once through FWake. FArrived keeps
 * the last size seen, for other threads to read.
 */
#include "playback/GrowingFile.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sonaris {

namespace {
// How often a read at the end looks for new bytes.
constexpr std::chrono::milliseconds kPollInterval(20);
} // namespace

TGrowingFile::~TGrowingFile() {
    if (FFd >= 0)
        ::close(FFd);
}

bool TGrowingFile::Open(const QString& path) {
    FFd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    if (FFd < 0)
        return false;
    // Records the size on disk at open time.
    CheckArrived();
    return true;
}

void TGrowingFile::SetComplete() {
    // Storing the flag and then taking the lock before notifying means a reader that checks the
    // flag under the lock either sees it or is already waiting, so the wake-up is not lost.
    FComplete.store(true);
    std::lock_guard lock(FLock);
    FWake.notify_all();
}

void TGrowingFile::Interrupt() {
    FInterrupted.store(true);
    std::lock_guard lock(FLock);
    FWake.notify_all();
}

std::int64_t TGrowingFile::CheckArrived() {
    struct stat st {};
    if (FFd >= 0 && ::fstat(FFd, &st) == 0)
        FArrived.store(st.st_size);
    return FArrived.load();
}

ssize_t TGrowingFile::Read(void* buffer, std::size_t count) {
    for (;;) {
        // A result of 0 means the current end of the file.
        const ssize_t got = ::read(FFd, buffer, count);
        if (got > 0)
            return got;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // At the current end: a download may still add to it.
        if (!FWaiting.load() || FComplete.load() || FInterrupted.load())
            return 0;
        const off_t at = ::lseek(FFd, 0, SEEK_CUR);
        // If the file has grown past the read offset, the loop reads again without sleeping.
        if (CheckArrived() > at)
            continue;
        std::unique_lock lock(FLock);
        // Sleeps at most one poll interval and wakes early on completion or interruption; the loop
        // then tries the read again.
        FWake.wait_for(lock, kPollInterval, [this] { return FComplete.load() || FInterrupted.load(); });
    }
}

ssize_t TGrowingFile::ReadFor(void* handle, void* buffer, std::size_t count) {
    return static_cast<TGrowingFile*>(handle)->Read(buffer, count);
}

off_t TGrowingFile::SeekFor(void* handle, off_t offset, int whence) {
    auto* file = static_cast<TGrowingFile*>(handle);
    // Seeks go straight to the descriptor and never wait for bytes.
    return ::lseek(file->FFd, offset, whence);
}

} // namespace sonaris
