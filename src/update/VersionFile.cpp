/*
 * Builds the addresses of the version file and of the installers from the update host. It also
 * turns the version file's bytes into a TVersionInfo: the first line is the version, the second
 * the signature, and the rest the changes.
 */
#include "update/VersionFile.h"

#include "core/ServiceHosts.h"
#include "net/BodyText.h"
#include "net/HttpClient.h"
#include "update/UpdateErrors.h"
#include "update/Version.h"

#include <QRegularExpression>

namespace sonaris {

QString VersionFileUrl() {
    return ServiceHosts().Root(hkUpdate) + QStringLiteral("/sonaris/version.txt");
}

QString InstallerFileName(const QString& version) {
    return QStringLiteral("sonaris_%1_amd64.deb").arg(version);
}

QString InstallerUrl(const QString& version) {
    return ServiceHosts().Root(hkUpdate) + QStringLiteral("/files/") + InstallerFileName(version);
}

TVersionInfo ParseVersionFile(const QByteArray& body) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    // CR LF is matched before CR or LF alone, so a Windows line ending makes one break and no
    // empty line.
    QStringList lines = DecodeByByteOrderMark(body).split(breaks);
    // A last line break ends the last line; it starts no empty one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Example: "3.23\r\nSIG\r\n" splits into three items, the last one empty. Dropping it leaves
    // two lines, which is enough.
    if (lines.size() < 2)
        throw EUpdateError(QStringLiteral("Файл версии неполон: в нём меньше двух строк"));
    TVersionInfo info;
    info.Version = lines[0].trimmed();
    if (!IsVersionText(info.Version))
        throw EUpdateError(
            QStringLiteral("Файл версии не называет версию: \"%1\"").arg(info.Version.left(80)));
    info.SignatureLine = lines[1].trimmed();
    // This is empty when the file has exactly two lines.
    info.Changes = lines.mid(2);
    return info;
}

TVersionInfo FetchVersionInfo(THttpClient& client) {
    return ParseVersionFile(client.Get(VersionFileUrl()).Body);
}

} // namespace sonaris
