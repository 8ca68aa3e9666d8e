/*
 * Takes an exclusive lock on a data folder's lock file: flock on Unix and QLockFile elsewhere,
 * each behind a TImpl chosen at build time. The constructor only records the lock path, and
 * TryLock clears the last error before handing it to TImpl. TImpl fills the error only for system
 * failures, so a false result with an empty error means another process holds the lock. HolderName
 * and HolderPid read back the holder's note, or QLockFile's own lock info. RefusalText joins the
 * error, or that note, into the message shown to the user.
 */
#include "core/FolderLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#else
#include <QLockFile>
#endif

namespace sonaris {

#ifdef Q_OS_UNIX
// flock() on the open file: nothing to sync at every start, and the system
// drops it with the process.
struct TFolderLock::TImpl {
    QByteArray Path;
    // Opened on the first TryLock and kept open for the object's life, because closing the
    // descriptor would drop the flock.
    int File = -1;
    bool Held = false;

    ~TImpl() {
        if (File >= 0)
            ::close(File);
    }

    bool TryLock(QString& error) {
        // A repeat call while the lock is held returns true without locking again.
        if (Held)
            return true;
        if (File < 0)
            File = ::open(Path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (File < 0) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        // LOCK_NB returns at once instead of waiting. EWOULDBLOCK means another process holds the
        // lock, so the error stays empty and RefusalText names that holder instead.
        if (::flock(File, LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK)
                error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        Held = true;
        // Who holds it, for a program that finds it taken; no sync needed, the
        // note only matters while this process lives.
        const QByteArray note = QByteArray::number(::getpid()) + '\n' +
                                QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n';
        // Truncating first keeps a shorter note from leaving the tail of an older one. A failed
        // write does not matter: the lock is already held.
        if (::ftruncate(File, 0) == 0) {
            [[maybe_unused]] const ssize_t written = ::pwrite(File, note.constData(), size_t(note.size()), 0);
        }
        return true;
    }
};
#else
struct TFolderLock::TImpl {
    explicit TImpl(const QString& path) : Lock(path) {
        Lock.setStaleLockTime(0); // a lock is only stale when its program is gone
    }
    QLockFile Lock;
    QString Path;

    bool TryLock(QString& error) {
        // isLocked makes a repeat call succeed; tryLock(0) does not wait. LockFailedError means
        // another holder, which leaves the error empty; any other failure gets a fixed reason
        // text.
        if (Lock.isLocked() || Lock.tryLock(0))
            return true;
        if (Lock.error() != QLockFile::LockFailedError)
            error = QStringLiteral("нет доступа");
        return false;
    }
};
#endif

TFolderLock::TFolderLock(const QString& dataPath) : FDataPath(dataPath) {
#ifdef Q_OS_UNIX
    FImpl = std::make_unique<TImpl>();
    // encodeName gives the local 8-bit bytes that ::open needs; HolderName and HolderPid turn them
    // back with decodeName.
    FImpl->Path = QFile::encodeName(LockPath(dataPath));
#else
    FImpl = std::make_unique<TImpl>(LockPath(dataPath));
    FImpl->Path = LockPath(dataPath);
#endif
}

// Defined here, where TImpl is complete. Destroying TImpl closes the descriptor on Unix, or lets
// QLockFile release the lock elsewhere.
TFolderLock::~TFolderLock() = default;

QString TFolderLock::LockPath(const QString& dataPath) {
    return QDir(dataPath).filePath(QStringLiteral("Sonaris.lock"));
}

bool TFolderLock::TryLock() {
    FError.clear();
    return FImpl->TryLock(FError);
}

namespace {

// The note in a lock file: process number on the first line, program name on the second.
QStringList ReadNote(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Only the first 4096 bytes are read. A file that cannot be opened gives an empty list, so
    // value(0) and value(1) give empty text and the process number 0.
    return QString::fromUtf8(file.read(4096)).split(u'\n');
}

} // namespace

QString TFolderLock::HolderName() const {
#ifdef Q_OS_UNIX
    return ReadNote(QFile::decodeName(FImpl->Path)).value(1).trimmed();
#else
    qint64 pid = 0;
    QString host, name;
    return FImpl->Lock.getLockInfo(&pid, &host, &name) ? name : QString();
#endif
}

qint64 TFolderLock::HolderPid() const {
#ifdef Q_OS_UNIX
    // Text that is not a number gives 0, which RefusalText treats as no holder noted.
    return ReadNote(QFile::decodeName(FImpl->Path)).value(0).trimmed().toLongLong();
#else
    qint64 pid = 0;
    QString host, name;
    return FImpl->Lock.getLockInfo(&pid, &host, &name) ? pid : 0;
#endif
}

QString TFolderLock::RefusalText() const {
    const QString folder = QDir::toNativeSeparators(FDataPath);
    // A system error comes first. Then, with no usable note (no name, or a process number of 0 or
    // less), only "taken" is said. Otherwise a note "1234\nsonaris\n" yields "…с ней работает
    // sonaris (процесс 1234)…".
    if (!FError.isEmpty())
        return QStringLiteral("Не удалось занять папку данных \"%1\": %2").arg(folder, FError);
    const QString name = HolderName();
    const qint64 pid = HolderPid();
    if (name.isEmpty() || pid <= 0)
        return QStringLiteral("Папка данных \"%1\" занята другой программой.").arg(folder);
    return QStringLiteral("Папка данных \"%1\" занята: с ней работает %2 (процесс %3). "
                          "Дождитесь, пока он завершится.")
        .arg(folder, name)
        .arg(pid);
}

} // namespace sonaris
