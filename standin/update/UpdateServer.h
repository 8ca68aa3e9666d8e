#pragma once

#include "standin/StandIn.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace sonaris::standin {

// The maker's update server: the version file at kVersionFilePath and the
// installers under "/files/". Installers are signed with the stand-in's test
// key, made when the stand-in is built.

inline const QString kVersionFilePath = QStringLiteral("/sonaris/version.txt");
// With this environment variable set (to anything but "0"), the version file
// of a fresh stand-in names kDemoNewVersion instead of the running version,
// and its installer arrives slowly enough to watch. Set to "tampered", the
// installer served is not the one signed, to see it refused.
inline constexpr const char* kNewVersionSwitch = "SONARIS_STANDIN_NEW_VERSION";
inline const QString kDemoNewVersion = QStringLiteral("3.23");

struct TUpdateRelease {
    QString Version;     // line 1
    QStringList Changes; // lines 3 and on
    QByteArray Installer;
};

// The demo's release: the given version, a few changes, a 2 MB installer.
TUpdateRelease DemoRelease(const QString& version);

// Serves release: the version file with the installer's signature in line 2,
// and the installer at "/files/" + its package name.
void PublishRelease(TStandIn& server, const TUpdateRelease& release);
// The version file exactly as given (broken files, wrong signatures).
void SetVersionFile(TStandIn& server, const QByteArray& text);
// The bytes served for the installer of version, whatever the version file says.
void SetInstallerBody(TStandIn& server, const QString& version, const QByteArray& body);

// The test key: its signature of data (base64), and its public half as the
// UpdateKey setting takes it.
QString SignWithTestKey(const QByteArray& data);
QString TestUpdateKey();

} // namespace sonaris::standin
