#pragma once

#include <vector>

namespace sonaris::standin {

// A loopback port nobody listens on at the moment (connections are refused).
int FreeLoopbackPort();

// A loopback port whose connections never complete: its queue is full and the
// system drops further attempts, so a client waits for its connect time-out.
class TUnansweredPort {
public:
    TUnansweredPort();
    ~TUnansweredPort();
    TUnansweredPort(const TUnansweredPort&) = delete;
    TUnansweredPort& operator=(const TUnansweredPort&) = delete;
    int Port() const { return FPort; }

private:
    int FListener = -1;
    int FPort = 0;
    std::vector<int> FFillers;
};

} // namespace sonaris::standin
