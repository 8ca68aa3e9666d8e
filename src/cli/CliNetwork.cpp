// "--connect-to" and "--demo": where the program's requests go.
#include "cli/CliNetwork.h"

#include "core/Options.h"
#include "core/ServiceHosts.h"
#include "net/HttpClient.h"
#include "standin/Demo.h"

namespace sonaris::cli {

void ApplyNetworkOptions(TCliContext& Ctx) {
    // Clients read the proxy settings when they are made; the command line
    // changes no setting while a command runs, so reading them directly is safe.
    SetProxyRuleSource([] {
        const TOptions& o = AppOptions();
        return TProxyRule{o.UseProxy, o.ProxyHost, o.ProxyPort};
    });
    for (const QString& rule : Ctx.ConnectTo) {
        if (!TServiceHosts::IsValidConnectTo(rule))
            throw ECliUsage(
                QStringLiteral("неверное правило --connect-to \"%1\": нужно ХОСТ:ПОРТ:АДРЕС:ПОРТ").arg(rule));
        ServiceHosts().AddConnectTo(rule);
    }
    if (!Ctx.Demo)
        return;
    // The demo keeps its settings, queue and history apart, so the user's own
    // data folder is never touched; an explicit --data still wins. Rules given
    // on the command line come first and so still win.
    standin::TDemo demo = standin::StartDemo(Ctx.DataDir);
    Ctx.DataDir = demo.DataDir;
    Ctx.NetworkState = std::move(demo.Services);
}

} // namespace sonaris::cli
