/*
 * Keeps secrets in a hash guarded by one mutex, so Read, Write and Remove may be called from
 * several threads. Nothing survives the object.
 */
#include "core/SecretStore.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace sonaris {
namespace {

// Keeps secrets for the run only: used in tests and when no keyring answers.
class TMemorySecretStore final : public TSecretStore {
public:
    bool Available() override { return true; }

    std::optional<QString> Read(const QString& key) override {
        QMutexLocker lock(&FLock);
        auto it = FValues.constFind(key);
        if (it == FValues.constEnd())
            return std::nullopt;
        return *it;
    }

    bool Write(const QString& key, const QString& value) override {
        QMutexLocker lock(&FLock);
        // A key written twice keeps the later value.
        FValues.insert(key, value);
        return true;
    }

    bool Remove(const QString& key) override {
        QMutexLocker lock(&FLock);
        // Removing a missing key still reports success.
        FValues.remove(key);
        return true;
    }

private:
    QMutex FLock;
    QHash<QString, QString> FValues;
};

} // namespace

std::unique_ptr<TSecretStore> CreateMemorySecretStore() {
    return std::make_unique<TMemorySecretStore>();
}

} // namespace sonaris
