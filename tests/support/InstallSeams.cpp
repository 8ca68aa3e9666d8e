#include "support/InstallSeams.h"

#include "core/SecretStore.h"
#include "core/UiBridge.h"
#include "support/TestSeams.h"

namespace sonaris::test {

void InstallTestSeams() {
    SetUiBridge(CreateQtUiBridge());
    SetDialogs(std::make_unique<TScriptedDialogs>());
    SetShell(std::make_unique<TRecordingShell>());
    SetSecretStore(CreateMemorySecretStore());
}

} // namespace sonaris::test
