#pragma once

#include "plugins/PluginHost.h"

namespace sonaris::test {

// A scripted plugin host for tests that claim links in-process: one plugin,
// no picture, no account. Tests override what they script.
class TStubPluginHost : public IPluginHost {
public:
    int Count() const override { return 1; }
    QByteArray IconData(int) override { return {}; }
    TAccountCheck CheckAccount(int, const TPluginCredentials&) override { return acNotNeeded; }
    TPluginCredentials ApplySettings(int, const TPluginCredentials& account) override { return account; }
};

} // namespace sonaris::test
