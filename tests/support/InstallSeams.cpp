#include "support/InstallSeams.h"

#include "core/SecretStore.h"
#include "core/UiBridge.h"
#include "support/TestSeams.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTimer>

namespace sonaris::test {

void InstallTestSeams() {
    // Keep tests away from the user's real data, settings and download folders.
    QStandardPaths::setTestModeEnabled(true);
    SetUiBridge(CreateQtUiBridge());
    SetDialogs(std::make_unique<TScriptedDialogs>());
    SetShell(std::make_unique<TRecordingShell>());
    SetSecretStore(CreateMemorySecretStore());
}

void FinishPendingWork() {
    QTimer::singleShot(300, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
}

} // namespace sonaris::test
