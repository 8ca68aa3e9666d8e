#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <sys/types.h>

namespace sonaris {

// The decoder's input: a file that a download may still be writing. At the
// current end a read waits for more bytes (while Waiting is on) until the
// file is declared complete or the wait is interrupted; then it reports the
// end. Reads and seeks come from the decoder thread only; the flags from any.
class TGrowingFile {
public:
    ~TGrowingFile();
    bool Open(const QString& path);

    // Waiting at the end is turned on once the stream is set up, so opening
    // never waits for bytes that have not arrived.
    void SetWaiting(bool on) { FWaiting.store(on); }
    // No more bytes will come: a read at the end reports the end.
    void SetComplete();
    bool Complete() const { return FComplete.load(); }
    // Ends a wait at once (a seek or the end of the stream); the read that
    // waited reports the end. Cleared by the decoder before it goes on.
    void Interrupt();
    void ClearInterrupt() { FInterrupted.store(false); }
    bool Interrupted() const { return FInterrupted.load(); }

    // Bytes on disk when last looked.
    std::int64_t Arrived() const { return FArrived.load(); }
    std::int64_t CheckArrived();

    // The reader functions libmpg123 calls with this object as the handle.
    static ssize_t ReadFor(void* handle, void* buffer, std::size_t count);
    static off_t SeekFor(void* handle, off_t offset, int whence);

private:
    ssize_t Read(void* buffer, std::size_t count);

    int FFd = -1;
    std::atomic<bool> FWaiting{false};
    std::atomic<bool> FComplete{false};
    std::atomic<bool> FInterrupted{false};
    std::atomic<std::int64_t> FArrived{0};
    std::mutex FLock;
    std::condition_variable FWake;
};

} // namespace sonaris
