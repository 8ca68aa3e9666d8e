#pragma once

#include "core/ServiceHosts.h"

#include <QString>

namespace sonaris {

// The support account on the site that "Связь с поддержкой" writes to.
inline const QString kSupportAccount = QStringLiteral("12345678");

inline QString SiteDomain() {
    return ServiceHosts().Host(hkVKSite);
}

// The site page for writing to the support account.
inline QString SupportPageUrl() {
    return ServiceHosts().Root(hkVKSite) + QStringLiteral("/mail.php?act=write&to=") + kSupportAccount;
}

inline QString HomePageUrl() {
    return ServiceHosts().Root(hkHome) + QStringLiteral("/");
}

} // namespace sonaris
