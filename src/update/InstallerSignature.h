#pragma once

#include <QByteArray>
#include <QString>

namespace sonaris {

// Installers are opened only when their Ed25519 signature, carried in line 2
// of the version file, verifies against the key of the settings.

// The 32 key bytes of the UpdateKey setting (base64); an empty setting means
// the built-in key. Throws EUpdateError for a text that is not such a key.
QByteArray UpdatePublicKey(const QString& setting);

// The 64 signature bytes of line 2. Throws EUpdateError when the line is
// empty or not the base64 of a signature.
QByteArray DecodeInstallerSignature(const QString& line);

// True when signature is key's signature of the size bytes at data.
bool VerifyEd25519(const QByteArray& key, const uchar* data, qint64 size, const QByteArray& signature);

// Checks the file at path. Throws EUpdateError when it cannot be read or
// the signature does not match its contents.
void VerifyInstallerFile(const QString& path, const QByteArray& key, const QByteArray& signature);

} // namespace sonaris
