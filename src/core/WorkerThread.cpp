#include "core/WorkerThread.h"

namespace sonaris {

TWorkerThread::TWorkerThread() {
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

void TWorkerThread::run() {
    Execute();
}

} // namespace sonaris
