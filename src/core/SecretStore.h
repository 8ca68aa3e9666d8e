#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace sonaris {

// Where passwords are kept: the system keyring, or memory for the run.
class TSecretStore {
public:
    virtual ~TSecretStore() = default;
    // False when no keyring answers; the caller then keeps the secret for the run only.
    virtual bool Available() = 0;
    virtual std::optional<QString> Read(const QString& key) = 0;
    virtual bool Write(const QString& key, const QString& value) = 0;
    virtual bool Remove(const QString& key) = 0;
};

std::unique_ptr<TSecretStore> CreateKeyringSecretStore(const QString& service);
std::unique_ptr<TSecretStore> CreateMemorySecretStore();

TSecretStore& SecretStore();
void SetSecretStore(std::unique_ptr<TSecretStore> store);

} // namespace sonaris
