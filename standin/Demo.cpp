#include "standin/Demo.h"

#include "core/ServiceHosts.h"

namespace sonaris::standin {

std::shared_ptr<TStandIn> StartDemoServices() {
    auto server = std::make_shared<TStandIn>();
    server->Start(0);
    const QString rule = server->ConnectToAll();
    ServiceHosts().AddConnectTo(rule);
    // Dropping the route with the server keeps later requests from knocking on a closed port.
    return std::shared_ptr<TStandIn>(server.get(), [server, rule](TStandIn*) mutable {
        QStringList rules = ServiceHosts().ConnectTo();
        rules.removeAll(rule);
        ServiceHosts().ClearConnectTo();
        for (const QString& r : rules)
            ServiceHosts().AddConnectTo(r);
        server->Stop();
        server.reset();
    });
}

} // namespace sonaris::standin
