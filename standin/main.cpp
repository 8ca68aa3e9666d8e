// sonaris-standin: the stand-in web services on their own. Prints the address
// it listens on as its first line, then how to route the program to it, and
// runs until SIGINT or SIGTERM.
#include "standin/StandIn.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>

int main(int argc, char** argv) {
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else {
            std::cerr << "usage: sonaris-standin [--port N]\n"
                         "Listens on 127.0.0.1 (port 0 or none: any free port).\n";
            return 2;
        }
    }
    // Block the stop signals before any thread starts, then wait for one here.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    QCoreApplication app(argc, argv);
    sonaris::standin::TStandIn server;
    try {
        server.Start(port);
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    std::cout << server.BaseUrl().toStdString() << std::endl;
    std::cout << "route with: --connect-to " << server.ConnectToAll().toStdString() << std::endl;
    std::cout << "control: http://" << sonaris::standin::kControlHost.toStdString() << "/ (same port)"
              << std::endl;
    int signal = 0;
    sigwait(&stop, &signal);
    server.Stop();
    return 0;
}
