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

    // Workers of every kind whose body is running now.
    static int Running();

protected:
    virtual void Execute() = 0;

private:
    void run() final;
    std::atomic<bool> FTerminated{false};
};

// The last step of a program's close, once every worker has been asked to stop
// and cut off from what it reached: waits while workers still run, processing
// events, at most `rounds` times 10 ms, so none runs while the program's
// objects are destroyed. True when none runs any more.
bool WaitForWorkerThreads(int rounds = 300);

} // namespace sonaris
