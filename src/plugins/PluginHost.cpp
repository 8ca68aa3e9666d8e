/*
 * Keeps the process-wide plugin host in a function-local static; installing a new host destroys
 * the old one, and lookups answer -1 without a host.
 */
#include "plugins/PluginHost.h"

namespace sonaris {

namespace {
std::unique_ptr<IPluginHost>& HostSlot() {
    static std::unique_ptr<IPluginHost> slot;
    return slot;
}
} // namespace

IPluginHost* PluginHost() {
    return HostSlot().get();
}

void SetPluginHost(std::unique_ptr<IPluginHost> host) {
    HostSlot() = std::move(host);
}

int FindPlugin(const QString& link) {
    IPluginHost* host = PluginHost();
    return host ? host->FindPlugin(link) : -1;
}

} // namespace sonaris
