#pragma once

#include "core/ServiceHosts.h"
#include "standin/StandIn.h"

#include <gtest/gtest.h>

namespace sonaris::test {

// Every answer of the host (any host when empty) has this status.
inline standin::TFault StatusFault(const QString& host, int status) {
    standin::TFault fault;
    fault.Host = host;
    fault.Status = status;
    return fault;
}

// An in-process stand-in with every host routed to it; the routes go again
// after the test.
class StandInTest : public ::testing::Test {
protected:
    void SetUp() override {
        Server.Start();
        ServiceHosts().AddConnectTo(Server.ConnectToAll());
    }
    void TearDown() override {
        ServiceHosts().Reset();
        Server.Stop();
    }
    // An address on the generic file host.
    static QString FileUrl(const QString& path) { return "http://" + standin::kFilesHost + path; }
    standin::TRecordedRequest LastRequest() const {
        const auto all = Server.Requests();
        return all.empty() ? standin::TRecordedRequest{} : all.back();
    }
    void AddFault(standin::TFault fault, const QString& pathPrefix = {}) {
        fault.PathPrefix = pathPrefix;
        Server.AddFault(fault);
    }

    standin::TStandIn Server;
};

} // namespace sonaris::test
