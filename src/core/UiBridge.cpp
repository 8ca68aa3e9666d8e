/*
 * Runs work from worker threads on the thread that created the bridge, through Qt queued calls to
 * a QObject made there, and keeps the one process-wide bridge that SetUiBridge stores and UiBridge
 * hands out. Work arriving from another thread runs inside RunShowingErrors, so an exception ends
 * in an error message box rather than in the event loop.
 */
#include "core/UiBridge.h"

#include "core/Dialogs.h"
#include "core/Errors.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <cassert>

namespace sonaris {
namespace {

// Work handed over from a worker runs inside Qt's event loop, which must never
// see an exception: what escapes the work is shown to the user instead.
void RunShowingErrors(const std::function<void()>& fn) {
    QString message;
    try {
        fn();
        return;
    } catch (const ESonarisError& error) {
        message = error.Message();
    } catch (const std::exception& error) {
        message = QString::fromLocal8Bit(error.what());
    } catch (...) {
        message = QStringLiteral("Неизвестная ошибка");
    }
    Dialogs().MessageBox(message, QStringLiteral("Ошибка"), TMsgIcon::Error, mbOK);
}

class TQtUiBridge final : public TUiBridge {
public:
    TQtUiBridge() : FTarget(new QObject) {}
    ~TQtUiBridge() override { FTarget->deleteLater(); }

    void RunOnUi(const std::function<void()>& fn) override {
        // This check must come before the blocking call, since a BlockingQueuedConnection to an
        // object of the calling thread would wait on itself; on this path fn's exceptions reach
        // the caller.
        if (IsUiThread()) {
            fn();
            return;
        }
        QMetaObject::invokeMethod(
            FTarget, [&fn] { RunShowingErrors(fn); }, Qt::BlockingQueuedConnection);
    }

    void PostToUi(std::function<void()> fn) override {
        // fn is moved into the queued lambda so it outlives this call; RunOnUi can capture by
        // reference only because it waits.
        QMetaObject::invokeMethod(
            FTarget, [fn = std::move(fn)] { RunShowingErrors(fn); }, Qt::QueuedConnection);
    }

    bool IsUiThread() const override { return QThread::currentThread() == FTarget->thread(); }

private:
    QObject* FTarget;
};

std::unique_ptr<TUiBridge>& BridgeSlot() {
    static std::unique_ptr<TUiBridge> slot;
    return slot;
}

} // namespace

std::unique_ptr<TUiBridge> CreateQtUiBridge() {
    return std::make_unique<TQtUiBridge>();
}

TUiBridge& UiBridge() {
    auto& slot = BridgeSlot();
    assert(slot && "SetUiBridge must be called at start-up");
    return *slot;
}

void SetUiBridge(std::unique_ptr<TUiBridge> bridge) {
    BridgeSlot() = std::move(bridge);
}

} // namespace sonaris
