#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace sonaris {

class THttpClient;

// The maker's version file: line 1 the newest version, line 2 the installer's
// signature (base64), lines 3 and on the changes, one paragraph each.
struct TVersionInfo {
    QString Version;
    QString SignatureLine;
    QStringList Changes;
};

// Where the version file and the installers are.
QString VersionFileUrl();
// The installer of a version as the package build names it: "sonaris_3.23_amd64.deb".
QString InstallerFileName(const QString& version);
QString InstallerUrl(const QString& version);

// Reads the file's bytes (a byte-order mark picks the encoding, else code page
// 1251; lines end with CR LF, LF or CR). Throws EUpdateError for a file of
// fewer than two lines or whose first line is not a version text.
TVersionInfo ParseVersionFile(const QByteArray& body);

// GETs the version file with client and reads it. Throws EHttpError or EUpdateError.
TVersionInfo FetchVersionInfo(THttpClient& client);

} // namespace sonaris
