#pragma once

#include "standin/StandIn.h"

#include <QString>
#include <cstdint>

namespace sonaris::standin {

// Shared by the video sites' pages and their media hosts.

// A matcher for a site's host with and without "www.".
THostMatcher HostOrWww(const QString& serviceHostKey);
// A video file: an FLV header (an AVI one for ".avi") and deterministic
// bytes seeded by its path, with ranges.
void AnswerVideoFile(const TRecordedRequest& request, TReply& reply);
// True when the path names a video file (ends with ".flv").
bool IsVideoFilePath(const QString& path);
void NotFound(TReply& reply);
// A number that depends on the text alone, the same in every run.
std::uint32_t StableNumber(const QString& text);
// The salt the Mail.Ru player key is made with.
inline const QString kMailRuSalt = QStringLiteral("3c9f1");
// The token the YouTube stand-in hands out and checks.
inline const QString kYouTubeToken = QStringLiteral("vjVQa1PpcFN");

} // namespace sonaris::standin
