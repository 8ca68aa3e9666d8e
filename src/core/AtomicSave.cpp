/*
 * Writes a file so that it holds either its old contents or the complete new ones. Open creates
 * the temporary, Write appends to it with checked system calls, and Commit flushes it to disk,
 * names it if needed and renames it over the target; the calls must come in that order. Any
 * failing step goes through Fail, which records the errno and its text and removes the temporary.
 * The destructor does the same cleanup when Commit never succeeded, and SaveFileAtomically chains
 * the three calls.
 */
#include "core/AtomicSave.h"

#include "core/WriteErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sonaris {
namespace {

// Six letters and digits, as the leftover cleaner expects them.
QByteArray TemporarySuffix() {
    // sizeof counts the terminating null, hence the minus one: bounded(62) picks one of the 62
    // letters and digits.
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray suffix(".");
    for (int i = 0; i < 6; ++i)
        suffix += kLetters[QRandomGenerator::global()->bounded(int(sizeof(kLetters) - 1))];
    return suffix;
}

} // namespace

TAtomicFile::TAtomicFile(const QString& path, bool ownerOnly) : FOwnerOnly(ownerOnly) {
    // A link is saved through: the file it names is replaced, the link stays.
    const QFileInfo info(path);
    FTarget = QFile::encodeName(info.isSymLink() ? info.symLinkTarget() : path);
}

TAtomicFile::~TAtomicFile() {
    // A descriptor is open only between Open and a successful Commit or a Fail, so a committed
    // file is never unlinked here.
    if (FDescriptor >= 0) {
        ::close(FDescriptor);
        if (!FTemporary.isEmpty())
            ::unlink(FTemporary.constData());
    }
}

bool TAtomicFile::Fail(int systemCode) {
    FSystemCode = systemCode;
    FReason = WriteFailureReason(systemCode);
    if (FDescriptor >= 0) {
        ::close(FDescriptor);
        if (!FTemporary.isEmpty())
            ::unlink(FTemporary.constData());
        FDescriptor = -1;
    }
    return false;
}

bool TAtomicFile::Open() {
    struct stat old {};
    const bool existed = ::stat(FTarget.constData(), &old) == 0;
    // open applies the umask to 0666, so with a umask of 022 the file gets 0644.
    const mode_t mode = FOwnerOnly ? (S_IRUSR | S_IWUSR) : 0666;
    // Unnamed until it is complete, where the file system allows: a save cut
    // off by a kill then leaves nothing behind.
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(FTarget)).absolutePath());
    FDescriptor = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    // Reached only when the unnamed file could not be made: up to 100 random names are tried,
    // retrying only on a name clash.
    for (int tries = 0; FDescriptor < 0 && tries < 100; ++tries) {
        FTemporary = FTarget + TemporarySuffix();
        FDescriptor = ::open(FTemporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (FDescriptor < 0 && errno != EEXIST)
            return Fail(errno);
    }
    if (FDescriptor < 0)
        return Fail(EEXIST);
    // An existing file's permission bits are copied unless that would widen ownerOnly. For
    // example, old 0644 gives 0644 & ~0600 = 0044, so the file stays 0600, while old 0600 is
    // copied.
    if (existed && (!FOwnerOnly || (old.st_mode & 07777 & ~mode) == 0))
        ::fchmod(FDescriptor, old.st_mode & 07777);
    return true;
}

// Gives an unnamed temporary its name beside the target.
bool TAtomicFile::Name() {
    // Linking the descriptor's /proc entry with AT_SYMLINK_FOLLOW gives the unnamed file a name in
    // the folder.
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(FDescriptor);
    for (int tries = 0; tries < 100; ++tries) {
        const QByteArray name = FTarget + TemporarySuffix();
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
            FTemporary = name;
            return true;
        }
        if (errno != EEXIST)
            return Fail(errno);
    }
    return Fail(EEXIST);
}

bool TAtomicFile::Write(const char* data, qsizetype length) {
    if (FDescriptor < 0)
        return false;
    while (length > 0) {
        const ssize_t n = ::write(FDescriptor, data, size_t(length));
        // Interrupted writes are retried and short writes advance, while a zero-byte write is
        // reported as a full disk.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Fail(n == 0 ? ENOSPC : errno);
        data += n;
        length -= n;
    }
    return true;
}

bool TAtomicFile::Commit() {
    if (FDescriptor < 0)
        return false;
    // Synced before the rename so that the name never points at data still in cache.
    if (::fsync(FDescriptor) != 0)
        return Fail(errno);
    if (FTemporary.isEmpty() && !Name())
        return false;
    const int descriptor = FDescriptor;
    // Cleared first so that Fail does not close it again; for the same reason the temporary is
    // unlinked explicitly below.
    FDescriptor = -1;
    if (::close(descriptor) != 0 || ::rename(FTemporary.constData(), FTarget.constData()) != 0) {
        // Saved before unlink can overwrite errno.
        const int code = errno;
        ::unlink(FTemporary.constData());
        return Fail(code);
    }
    return true;
}

bool SaveFileAtomically(const QString& path, const QByteArray& data, QString* reason, bool ownerOnly) {
    TAtomicFile file(path, ownerOnly);
    const bool saved = file.Open() && file.Write(data.constData(), data.size()) && file.Commit();
    if (!saved && reason)
        *reason = file.Reason();
    return saved;
}

} // namespace sonaris
