#include "core/SecretStore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace sonaris {
namespace {

// A keyring that has not answered by then is treated as missing.
constexpr int kKeyringTimeoutMs = 5000;

struct TJobResult {
    bool Finished = false;
    QKeychain::Error Error = QKeychain::OtherError;
    QString Text;
};

// Runs a keyring job with a local event loop. The job deletes itself when it
// ends, so a job that outlives the time-out still has somewhere to report.
std::shared_ptr<TJobResult> RunJob(QKeychain::Job* job) {
    auto result = std::make_shared<TJobResult>();
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [result, &loop](QKeychain::Job* done) {
        result->Finished = true;
        result->Error = done->error();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            result->Text = read->textData();
        loop.quit();
    });
    job->setAutoDelete(true);
    QTimer::singleShot(kKeyringTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!result->Finished)
        loop.exec();
    return result;
}

class TKeyringSecretStore final : public TSecretStore {
public:
    explicit TKeyringSecretStore(QString service) : FService(std::move(service)) {}

    bool Available() override {
        if (FAvailable < 0) {
            // Asking for an entry that is not there tells a working keyring from none.
            auto* job = new QKeychain::ReadPasswordJob(FService);
            job->setKey(QStringLiteral("sonaris-keyring-probe"));
            const auto result = RunJob(job);
            FAvailable = result->Finished &&
                         (result->Error == QKeychain::NoError || result->Error == QKeychain::EntryNotFound);
        }
        return FAvailable > 0;
    }

    std::optional<QString> Read(const QString& key) override {
        if (!Available())
            return std::nullopt;
        auto* job = new QKeychain::ReadPasswordJob(FService);
        job->setKey(key);
        const auto result = RunJob(job);
        if (!result->Finished || result->Error != QKeychain::NoError)
            return std::nullopt;
        return result->Text;
    }

    bool Write(const QString& key, const QString& value) override {
        if (!Available())
            return false;
        auto* job = new QKeychain::WritePasswordJob(FService);
        job->setKey(key);
        job->setTextData(value);
        const auto result = RunJob(job);
        return result->Finished && result->Error == QKeychain::NoError;
    }

    bool Remove(const QString& key) override {
        if (!Available())
            return false;
        auto* job = new QKeychain::DeletePasswordJob(FService);
        job->setKey(key);
        const auto result = RunJob(job);
        return result->Finished &&
               (result->Error == QKeychain::NoError || result->Error == QKeychain::EntryNotFound);
    }

private:
    QString FService;
    int FAvailable = -1; // unknown until first asked
};

} // namespace

std::unique_ptr<TSecretStore> CreateKeyringSecretStore(const QString& service) {
    return std::make_unique<TKeyringSecretStore>(service);
}

} // namespace sonaris
