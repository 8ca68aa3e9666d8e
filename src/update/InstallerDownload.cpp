/*
 * Downloads a version's installer to a temporary part file, checks its Ed25519 signature, and only
 * then renames it to the installer's name. Run decodes the key and the signature first, so a bad
 * setting or an unsigned version file throws before any byte is fetched. Transfer creates the part
 * file and the transfer object under FLock, then streams the body while feeding FMeter and
 * OnProgress at each chunk. Cancel may come from another thread: it sets FCancelled and closes any
 * transfer that exists, and the flag is checked again after creation and after Get.
 */
#include "update/InstallerDownload.h"

#include "net/Transfer.h"
#include "update/InstallerSignature.h"
#include "update/UpdateErrors.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace sonaris {
namespace {

const QString kCancelled = QStringLiteral("Скачивание установщика отменено");

} // namespace

TInstallerDownload::TInstallerDownload(const TVersionInfo& info, const QString& folder, const QString& key)
    : FInfo(info), FPath(QDir(folder).filePath(InstallerFileName(info.Version))), FKey(key) {}

TInstallerDownload::~TInstallerDownload() = default;

void TInstallerDownload::Cancel() {
    // The flag is set before the lock is taken. A Transfer that has not yet created FTransfer then
    // sees the flag under the lock and throws, and one that already has is closed here.
    FCancelled.store(true);
    std::lock_guard lock(FLock);
    if (FTransfer)
        FTransfer->Close();
}

QString TInstallerDownload::Run() {
    // Nothing is fetched that could not be checked afterwards.
    const QByteArray key = UpdatePublicKey(FKey);
    const QByteArray signature = DecodeInstallerSignature(FInfo.SignatureLine);
    try {
        Transfer();
        if (FCancelled.load())
            throw EUpdateCancelled(kCancelled);
        // Verification reads the finished part file, and only a file that passes it is renamed to
        // FPath.
        VerifyInstallerFile(PartialPath(), key, signature);
        if (!QFile::rename(PartialPath(), FPath))
            throw EUpdateError(
                QStringLiteral("Не удалось сохранить установщик %1").arg(QDir::toNativeSeparators(FPath)));
    } catch (...) {
        // Any failure, a cancel included, deletes the part file and rethrows the same exception
        // unchanged.
        QFile::remove(PartialPath());
        throw;
    }
    return FPath;
}

void TInstallerDownload::Transfer() {
    QDir().mkpath(QFileInfo(FPath).absolutePath());
    // Whatever had these names goes first, so a refused download leaves none of them.
    QFile::remove(FPath);
    QFile::remove(PartialPath());
    QFile file(PartialPath());
    if (!file.open(QIODevice::WriteOnly))
        throw EUpdateError(QStringLiteral("Не удалось создать файл %1: %2")
                               .arg(QDir::toNativeSeparators(PartialPath()), file.errorString()));
    {
        std::lock_guard lock(FLock);
        // A Cancel that ran before this point found no transfer to close, so this check under the
        // lock is what stops the download.
        if (FCancelled.load())
            throw EUpdateCancelled(kCancelled);
        try {
            FTransfer = std::make_unique<TTransfer>(CreateHttpClient(true));
        } catch (const ESonarisError& e) {
            throw EUpdateError(e.Message());
        }
    }
    QElapsedTimer clock;
    clock.start();
    // The handlers capture clock by reference; they fire only inside the Get below, while clock is
    // alive. The announced size becomes the meter's total.
    FTransfer->OnWorkBegin = [&](std::int64_t announced, std::int64_t) {
        FMeter.Start(clock.elapsed(), announced);
        Report();
    };
    FTransfer->OnWork = [&](std::int64_t count) {
        FMeter.Progress(clock.elapsed(), count);
        Report();
    };
    try {
        FTransfer->Get(InstallerUrl(FInfo.Version), file);
    } catch (const ESonarisError& e) {
        // A Get broken by Cancel's Close arrives as an error, and the flag turns it into a cancel
        // instead of a failure message.
        if (FCancelled.load())
            throw EUpdateCancelled(kCancelled);
        throw EUpdateError(QStringLiteral("Скачивание установщика не удалось: %1. Недокачанный файл удалён")
                               .arg(e.Message()));
    }
    if (!file.flush())
        throw EUpdateError(QStringLiteral("Не удалось записать файл %1: %2")
                               .arg(QDir::toNativeSeparators(PartialPath()), file.errorString()));
}

void TInstallerDownload::Report() {
    if (OnProgress)
        OnProgress({FMeter.Received(), FMeter.Total(), FMeter.StatusText()});
}

} // namespace sonaris
