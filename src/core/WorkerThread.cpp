/*
 * Counts the worker bodies running in any TWorkerThread, so the close sequence can wait until none
 * runs. Each thread also queues its own deletion once it has finished.
 */
#include "core/WorkerThread.h"

#include <QCoreApplication>

namespace sonaris {

namespace {
std::atomic<int> RunningWorkers{0};
} // namespace

TWorkerThread::TWorkerThread() {
    connect(this, &QThread::finished, this, &QObject::deleteLater);
}

// The counter rises before Execute and falls after it, so Running counts only bodies still in
// progress.
void TWorkerThread::run() {
    RunningWorkers.fetch_add(1);
    Execute();
    RunningWorkers.fetch_sub(1);
}

int TWorkerThread::Running() {
    return RunningWorkers.load();
}

bool WaitForWorkerThreads(int rounds) {
    for (int i = 0; i < rounds && TWorkerThread::Running() > 0; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    QCoreApplication::processEvents();
    return TWorkerThread::Running() == 0;
}

} // namespace sonaris
