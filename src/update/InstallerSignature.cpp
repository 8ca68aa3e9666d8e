/*
 * Turns the UpdateKey setting and the version file's signature line into raw Ed25519 key and
 * signature bytes, and checks a downloaded installer against them with OpenSSL. Both decoders
 * share the strict base64 reader and reject wrong lengths by throwing EUpdateError with a message
 * for the user. VerifyInstallerFile maps the file and hands its bytes to VerifyEd25519, which
 * answers with a bool instead of throwing.
 */
#include "update/InstallerSignature.h"

#include "core/UpdateKey.h"
#include "update/UpdateErrors.h"

#include <QDir>
#include <QFile>
#include <memory>
#include <openssl/evp.h>
#include <optional>

namespace sonaris {
namespace {

// Raw Ed25519 sizes: a public key is 32 bytes and a signature 64.
constexpr qsizetype kKeySize = 32;
constexpr qsizetype kSignatureSize = 64;

// Strict base64: any character outside the alphabet (or bad padding) fails.
std::optional<QByteArray> FromBase64(const QString& text) {
    const auto decoded =
        QByteArray::fromBase64Encoding(text.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Blank text is refused here, so it never counts as successfully decoded.
    if (!decoded || text.trimmed().isEmpty())
        return std::nullopt;
    return *decoded;
}

} // namespace

QByteArray UpdatePublicKey(const QString& setting) {
    // Only a blank setting falls back to the built-in key. A non-blank one is used as it stands,
    // and if it is not the base64 of 32 bytes the error is thrown with no fallback.
    const QString text = setting.trimmed().isEmpty() ? QString::fromLatin1(kDefaultUpdateKey) : setting;
    const auto key = FromBase64(text);
    if (!key || key->size() != kKeySize)
        throw EUpdateError(QStringLiteral("Ключ проверки обновлений в настройках (UpdateKey) неверен: "
                                          "установщик не может быть проверен"));
    return *key;
}

QByteArray DecodeInstallerSignature(const QString& line) {
    // A missing signature gets its own message, apart from a malformed one.
    if (line.trimmed().isEmpty())
        throw EUpdateError(
            QStringLiteral("Установщик не подписан: файл версии не содержит подписи, скачивание отменено"));
    const auto signature = FromBase64(line);
    if (!signature || signature->size() != kSignatureSize)
        throw EUpdateError(
            QStringLiteral("Подпись установщика в файле версии повреждена: скачивание отменено"));
    return *signature;
}

bool VerifyEd25519(const QByteArray& key, const uchar* data, qint64 size, const QByteArray& signature) {
    if (key.size() != kKeySize || signature.size() != kSignatureSize || size < 0)
        return false;
    // Both OpenSSL objects are owned by unique_ptr with their free functions, so every return path
    // releases them.
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(key.constData()),
                                    size_t(key.size())),
        &EVP_PKEY_free);
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 takes no separate digest, so the digest argument is null and the whole message goes
    // through the one-shot EVP_DigestVerify.
    if (!pkey || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    // An empty file arrives with null data, so the address of this byte is passed with length 0
    // instead of a null pointer.
    static const uchar empty = 0;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()), size > 0 ? data : &empty, size_t(size)) == 1;
}

void VerifyInstallerFile(const QString& path, const QByteArray& key, const QByteArray& signature) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EUpdateError(QStringLiteral("Не удалось прочитать установщик %1: %2")
                               .arg(QDir::toNativeSeparators(path), file.errorString()));
    // Ed25519 signs the whole message at once: map the file rather than copy it.
    const qint64 size = file.size();
    // An empty file is not mapped. It goes on with null data and size 0, which VerifyEd25519
    // accepts.
    const uchar* data = size > 0 ? file.map(0, size) : nullptr;
    if (size > 0 && !data)
        throw EUpdateError(QStringLiteral("Не удалось прочитать установщик %1: %2")
                               .arg(QDir::toNativeSeparators(path), file.errorString()));
    // The mapping belongs to file and stays valid until file closes at the end of this function,
    // after verification.
    if (!VerifyEd25519(key, data, size, signature))
        throw EUpdateError(QStringLiteral("Установщик не прошёл проверку подписи: файл повреждён, неполон "
                                          "или подменён. Он удалён и не будет запущен"));
}

} // namespace sonaris
