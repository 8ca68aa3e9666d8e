/*
 * Holds one installed object per seam (dialogs, shell, secret store), set at start-up and handed
 * out by reference afterwards.
 */
#include "core/Dialogs.h"
#include "core/SecretStore.h"
#include "core/Shell.h"

#include <cassert>

namespace sonaris {
namespace {

template <typename T> std::unique_ptr<T>& Slot() {
    // One function-local static per type T, so each seam gets its own slot.
    static std::unique_ptr<T> slot;
    return slot;
}

template <typename T> T& Get() {
    auto& slot = Slot<T>();
    // The check runs only in builds without NDEBUG.
    assert(slot && "seam not installed at start-up");
    return *slot;
}

} // namespace

TDialogs& Dialogs() {
    return Get<TDialogs>();
}
// Installing again destroys the previous object, so references returned earlier by Dialogs() no
// longer refer to a live object.
void SetDialogs(std::unique_ptr<TDialogs> dialogs) {
    Slot<TDialogs>() = std::move(dialogs);
}

TShell& Shell() {
    return Get<TShell>();
}
void SetShell(std::unique_ptr<TShell> shell) {
    Slot<TShell>() = std::move(shell);
}

TSecretStore& SecretStore() {
    return Get<TSecretStore>();
}
void SetSecretStore(std::unique_ptr<TSecretStore> store) {
    Slot<TSecretStore>() = std::move(store);
}

} // namespace sonaris
