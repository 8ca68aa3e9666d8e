/*
 * Provides two loopback ports for connection-failure tests: one where connections are refused, and
 * one where they hang. The refused port is found by binding to port zero, then closing that
 * socket. The hanging port comes from a listener with the smallest backlog that never accepts,
 * whose queue is filled by connections made in the constructor. The destructor closes the listener
 * and all fillers, which releases the port.
 */
#include "standin/UnansweredPort.h"

#include "core/Errors.h"

#include <QString>
#include <arpa/inet.h>
#include <chrono>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace sonaris::standin {

// Binding to port zero lets the system choose an unused port. The socket is closed before the port
// is returned, so nothing listens there and connects are refused until something else takes it.
int FreeLoopbackPort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    const bool ok = s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&addr), len) == 0 &&
                    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    if (s >= 0)
        close(s);
    if (!ok)
        throw ESonarisError(QStringLiteral("Не удалось найти свободный порт на 127.0.0.1"));
    return ntohs(addr.sin_port);
}

TUnansweredPort::TUnansweredPort() {
    FListener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (FListener < 0 || bind(FListener, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        listen(FListener, 0) != 0 || getsockname(FListener, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw ESonarisError(QStringLiteral("Не удалось открыть порт на 127.0.0.1"));
    FPort = ntohs(addr.sin_port);
    // Never accepted: these fill the queue, so later attempts get no answer at all.
    for (int i = 0; i < 3; ++i) {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        // Non-blocking, so connect returns at once instead of waiting on a handshake that a full
        // queue may never finish.
        fcntl(s, F_SETFL, O_NONBLOCK);
        [[maybe_unused]] const int r = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        FFillers.push_back(s);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

TUnansweredPort::~TUnansweredPort() {
    for (int s : FFillers)
        close(s);
    if (FListener >= 0)
        close(FListener);
}

} // namespace sonaris::standin
