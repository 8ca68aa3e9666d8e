#pragma once

#include <QThread>
#include <atomic>

namespace sonaris {

// Base of every background job: the body runs once on its own thread and the
// object deletes itself when the thread ends. Terminate() only asks; the body
// polls Terminated() between its steps.
class TWorkerThread : public QThread {
public:
    TWorkerThread();

    void Terminate() { FTerminated.store(true); }
    bool Terminated() const { return FTerminated.load(); }

protected:
    virtual void Execute() = 0;

private:
    void run() final;
    std::atomic<bool> FTerminated{false};
};

} // namespace sonaris
