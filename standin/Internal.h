#pragma once

#include "standin/StandIn.h"

#include <QJsonObject>

namespace sonaris::standin {

// Shared between the stand-in's own files.

struct TService {
    QString Name;
    THostMatcher Hosts;
    THandler Handler;
};
// Services registered at start-up, in registration order.
const std::vector<TService>& RegisteredServices();

QByteArray Compress(const QByteArray& data, TBodyEncoding encoding);

TFault FaultFromJson(const QJsonObject& o);
QJsonObject RequestToJson(const TRecordedRequest& r);

// The control endpoint's answer to a request for kControlHost.
void AnswerControl(TStandIn& server, const TRecordedRequest& request, TReply& reply);

} // namespace sonaris::standin
