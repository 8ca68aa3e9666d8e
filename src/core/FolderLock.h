#pragma once

#include <QString>
#include <memory>

namespace sonaris {

// The lock on a data folder, the file "Sonaris.lock" in it: whoever holds it
// alone writes the folder's state files. Held while the object lives and
// dropped by the system when the process ends in any way, so it is never
// stale. The holder notes its process number and program name in the file,
// so a program that finds the folder taken can say who has it.
class TFolderLock {
public:
    explicit TFolderLock(const QString& dataPath);
    ~TFolderLock();
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

    // True when this object holds the lock now (also when it did already).
    bool TryLock();
    // Why the last TryLock failed: empty when another program holds the lock,
    // else the system's reason (no such folder, no access).
    const QString& Error() const { return FError; }
    // The program holding the lock, as noted in the file: "sonaris" and its
    // process number; both empty or 0 when it noted nothing.
    QString HolderName() const;
    qint64 HolderPid() const;
    // For the user, after a failed TryLock: who holds the folder, or why it
    // could not be had.
    QString RefusalText() const;

    // The lock file of a data folder.
    static QString LockPath(const QString& dataPath);

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
    QString FDataPath;
    QString FError;
};

} // namespace sonaris
