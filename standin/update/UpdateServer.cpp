/*
 * Serves an update state kept per server: a version file and installers keyed by path, created
 * from the demo release on first use and changed later by PublishRelease, SetVersionFile and
 * SetInstallerBody, all under the state's mutex. The version file carries a base64 signature of
 * the installer, made with the test key read from PEM, and TestUpdateKey hands out the matching
 * public key. An environment switch picks the new version, slows the installer download once the
 * version file is first read, and can alter the served installer after it has been signed.
 */
#include "standin/update/UpdateServer.h"

#include "core/ServiceHosts.h"
#include "standin/update/TestKey.h"

#include <QMap>
#include <memory>
#include <mutex>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace sonaris::standin {
namespace {

// The version the program itself is.
const QString kRunningVersion = QStringLiteral("3.22a");

struct TUpdateState {
    std::mutex Lock;
    QByteArray VersionFile;
    QMap<QString, QByteArray> Installers; // by path
    // Set once the download pace has been added, so repeated version checks add no further faults.
    bool Paced = false;
};

using TPKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

TPKey TestKey() {
    // A length of -1 makes the memory BIO read the PEM text up to its terminating zero.
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(kUpdateTestKeyPem, -1), &BIO_free);
    return TPKey(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr,
                 &EVP_PKEY_free);
}

bool NewVersionSwitchOn() {
    const QByteArray value = qgetenv(kNewVersionSwitch);
    // Unset, empty or "0" mean off, and "tampered" also counts as on.
    return !value.isEmpty() && value != "0";
}

QString InstallerPath(const QString& version) {
    return QStringLiteral("/files/sonaris_%1_amd64.deb").arg(version);
}

QByteArray VersionFileOf(const TUpdateRelease& release) {
    QStringList lines{release.Version, SignWithTestKey(release.Installer)};
    lines += release.Changes;
    // The version, the signature and the changes are joined with CRLF; the text ends with CRLF and
    // starts with a UTF-8 byte order mark.
    return lines.join(QStringLiteral("\r\n")).toUtf8().prepend("\xEF\xBB\xBF").append("\r\n");
}

std::shared_ptr<TUpdateState> StateOf(TStandIn& server) {
    return std::static_pointer_cast<TUpdateState>(server.State(QStringLiteral("update"), [] {
        auto state = std::make_shared<TUpdateState>();
        const TUpdateRelease release = DemoRelease(NewVersionSwitchOn() ? kDemoNewVersion : kRunningVersion);
        state->VersionFile = VersionFileOf(release);
        QByteArray served = release.Installer;
        // The version file above was signed over the untouched installer, so flipping one bit of
        // the middle byte leaves the served copy no longer matching that signature.
        if (qgetenv(kNewVersionSwitch) == "tampered")
            served[served.size() / 2] = char(served[served.size() / 2] ^ 0x20);
        state->Installers.insert(InstallerPath(release.Version), served);
        return state;
    }));
}

void AnswerUpdate(TStandIn& server, const TRecordedRequest& request, TReply& reply) {
    if (request.Method != QLatin1String("GET") && request.Method != QLatin1String("HEAD")) {
        reply.Status = 405;
        reply.SetText(QStringLiteral("Только GET и HEAD"));
        return;
    }
    const auto state = StateOf(server);
    std::lock_guard lock(state->Lock);
    if (request.Path == kVersionFilePath) {
        reply.Body = state->VersionFile;
        reply.ContentType = "text/plain; charset=utf-8";
        // At 262144 bytes per second, the 2 MB demo installer takes about 8 s.
        if (NewVersionSwitchOn() && !state->Paced) {
            // A demo user should see the progress: the installer comes at 256 KB/s.
            state->Paced = true;
            TFault pace;
            pace.Host = request.Host;
            pace.PathPrefix = QStringLiteral("/files/");
            pace.BytesPerSecond = 256 * 1024;
            server.AddFault(pace);
        }
        return;
    }
    const auto installer = state->Installers.constFind(request.Path);
    if (installer == state->Installers.constEnd()) {
        reply.Status = 404;
        reply.SetText(QStringLiteral("<html><body>404 Not Found</body></html>"));
        return;
    }
    reply.Body = *installer;
    reply.ContentType = "application/vnd.debian.binary-package";
    reply.AcceptRanges = true;
}

SONARIS_STANDIN_SERVICE(Update, HostOf(hkUpdate), AnswerUpdate);

} // namespace

// The installer is 2 << 20 = 2097152 bytes from FileBytes with seed 23, and the change lines are
// fixed.
TUpdateRelease DemoRelease(const QString& version) {
    return {version,
            {QStringLiteral("Что нового:"), QStringLiteral("- Поиск музыки стал быстрее."),
             QStringLiteral("- Закачки продолжаются после перезапуска программы."),
             QStringLiteral("- Исправлены ошибки.")},
            FileBytes(0, 2 << 20, 23)};
}

void PublishRelease(TStandIn& server, const TUpdateRelease& release) {
    const auto state = StateOf(server);
    std::lock_guard lock(state->Lock);
    state->VersionFile = VersionFileOf(release);
    // Earlier installers stay in the map; only the version file is replaced.
    state->Installers.insert(InstallerPath(release.Version), release.Installer);
}

void SetVersionFile(TStandIn& server, const QByteArray& text) {
    const auto state = StateOf(server);
    std::lock_guard lock(state->Lock);
    state->VersionFile = text;
}

void SetInstallerBody(TStandIn& server, const QString& version, const QByteArray& body) {
    const auto state = StateOf(server);
    std::lock_guard lock(state->Lock);
    state->Installers.insert(InstallerPath(version), body);
}

QString SignWithTestKey(const QByteArray& data) {
    const TPKey key = TestKey();
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char signature[64];
    size_t length = sizeof signature;
    // A null digest means one-shot signing with the key's own scheme, and the signature must fit
    // in 64 bytes. Any failure aborts through qFatal.
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), signature, &length,
                       reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size())) != 1)
        qFatal("The stand-in's update test key cannot sign");
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(signature), qsizetype(length)).toBase64());
}

QString TestUpdateKey() {
    const TPKey key = TestKey();
    unsigned char raw[32];
    size_t length = sizeof raw;
    // This fails, and aborts, unless the key has a raw public form of at most 32 bytes.
    if (!key || EVP_PKEY_get_raw_public_key(key.get(), raw, &length) != 1)
        qFatal("The stand-in's update test key cannot be read");
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(raw), qsizetype(length)).toBase64());
}

} // namespace sonaris::standin
