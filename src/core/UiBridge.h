#pragma once

#include <functional>
#include <memory>

namespace sonaris {

// Hands work from a worker thread to the user-interface thread.
// RunOnUi waits until fn has run; PostToUi returns at once. RunOnUi calls fn
// directly when already on the user-interface thread. An exception escaping
// work handed over from another thread is caught on the user-interface thread
// and shown as an error message (TDialogs); the worker does not see it.
class TUiBridge {
public:
    virtual ~TUiBridge() = default;
    virtual void RunOnUi(const std::function<void()>& fn) = 0;
    virtual void PostToUi(std::function<void()> fn) = 0;
    virtual bool IsUiThread() const = 0;
};

// The bridge built on Qt's queued calls to an object living on the main thread.
// Must be created on the thread that runs the Qt event loop.
std::unique_ptr<TUiBridge> CreateQtUiBridge();

// The process-wide bridge; set once at start-up (programs and test mains).
TUiBridge& UiBridge();
void SetUiBridge(std::unique_ptr<TUiBridge> bridge);

} // namespace sonaris
