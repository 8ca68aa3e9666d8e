#include "core/UiBridge.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <cassert>

namespace sonaris {
namespace {

class TQtUiBridge final : public TUiBridge {
public:
    TQtUiBridge() : FTarget(new QObject) {}
    ~TQtUiBridge() override { FTarget->deleteLater(); }

    void RunOnUi(const std::function<void()>& fn) override {
        if (IsUiThread()) {
            fn();
            return;
        }
        QMetaObject::invokeMethod(FTarget, fn, Qt::BlockingQueuedConnection);
    }

    void PostToUi(std::function<void()> fn) override {
        QMetaObject::invokeMethod(FTarget, std::move(fn), Qt::QueuedConnection);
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
