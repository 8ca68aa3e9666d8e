/*
 * Sets up the demo mode. It starts the test server in this process and routes every program host
 * to it with a connect-to rule. It prepares a separate demo data folder and fills the settings
 * with the demo account and the server's test update key. The route lives exactly as long as the
 * returned server handle.
 */
#include "standin/Demo.h"

#include "core/Errors.h"
#include "core/Options.h"
#include "core/ServiceHosts.h"
#include "standin/demo/DemoCatalogue.h"
#include "standin/update/UpdateServer.h"

#include <QDir>
#include <QStandardPaths>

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
        // The list is rebuilt without this rule, and the other rules are kept in their order.
        ServiceHosts().ClearConnectTo();
        for (const QString& r : rules)
            ServiceHosts().AddConnectTo(r);
        server->Stop();
        server.reset();
    });
}

TDemo StartDemo(const QString& dataDir) {
    const QString folder =
        QDir(dataDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                                     QStringLiteral("/Sonaris-Demo")
                               : dataDir)
            .absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        throw ESonarisError(
            QStringLiteral("Не удалось создать папку демонстрации %1").arg(QDir::toNativeSeparators(folder)));
    return {StartDemoServices(), folder};
}

void FillDemoAccount(TOptions& options) {
    const TDemoAccount& account = TDemoCatalogue::Instance().Account();
    options.VKLogin = account.Email;
    options.VKPass = account.Password;
    // The demo password is never saved.
    options.SaveAudioPass = false;
    // The stand-in signs its installers with its own test key.
    options.UpdateKey = TestUpdateKey();
}

} // namespace sonaris::standin
