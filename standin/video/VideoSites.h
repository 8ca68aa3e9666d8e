#pragma once

#include "standin/StandIn.h"
#include "standin/demo/DemoCatalogue.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace sonaris::standin {

// What the outside video services share: they search the demo catalogue's
// videos, each under identifiers of its own.

// The query parameter's bytes, percent-decoded but in whatever code page the
// client sent them; empty when absent.
QByteArray RawParam(const TRecordedRequest& request, const QString& name);
// The page number parameter, `fallback` when it is missing or not a number.
int PageParam(const TRecordedRequest& request, const QString& name, int fallback);

// The videos a query finds, most relevant first.
std::vector<const TDemoVideo*> FindVideos(const QString& query);
// Items [from, from + count) of found; empty past the end.
std::vector<const TDemoVideo*> Slice(const std::vector<const TDemoVideo*>& found, qint64 from, int count);

QString YouTubeId(const TDemoVideo& video);
QString RuTubeId(const TDemoVideo& video);
qint64 RedTubeNumber(const TDemoVideo& video);
// "mail/<user>/<album>/<number>": the page without ".html", the picture with "p-".
QString MailRuPath(const TDemoVideo& video);

// A small JPEG preview, the same for the same key.
void SetThumbnail(TReply& reply, const QString& key, int width = 120, int height = 90);
void SetNotFound(TReply& reply);
// A preview keyed by the pattern's first group when the request's path
// matches it whole; 404 otherwise.
void AnswerPreview(const QString& pathPattern, const TRecordedRequest& request, TReply& reply);

// The one-word query that finds the most demo videos, and how many.
QString BusiestVideoQuery(int* found = nullptr);

} // namespace sonaris::standin
