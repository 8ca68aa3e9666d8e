#pragma once

#include "core/Errors.h"
#include "core/UiBridge.h"
#include "core/WorkerThread.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

namespace sonaris {

// Runs work on a worker and hands its result (or its error text) to done on
// the window thread; nothing is handed over once owner is gone.
class TInfoJob final : public TWorkerThread {
public:
    explicit TInfoJob(std::function<void()> body) : FBody(std::move(body)) {}

protected:
    void Execute() override { FBody(); }

private:
    std::function<void()> FBody;
};

template <class T>
void RunInfoJob(QObject* owner, std::function<T()> work,
                std::function<void(const std::optional<T>& result, const QString& error)> done) {
    QPointer<QObject> guard(owner);
    auto* job = new TInfoJob([guard, work = std::move(work), done = std::move(done)] {
        std::optional<T> result;
        QString error;
        try {
            result = work();
        } catch (const ESonarisError& e) {
            error = e.Message();
        }
        UiBridge().PostToUi([guard, done, result, error] {
            if (guard)
                done(result, error);
        });
    });
    job->start();
}

} // namespace sonaris
