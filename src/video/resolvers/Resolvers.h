#pragma once

#include "video/VideoLinks.h"

#include <QString>

namespace sonaris {

class THttpClient;

// One resolver per site, each in its own file beside this one; VideoLinks.cpp
// lists them in the order the sites are tried.
FullLinkRes ResolveTnt(const QString& link);
FullLinkRes ResolveIntv(const QString& link);
FullLinkRes ResolveEurosport(const QString& link);
FullLinkRes ResolveCorbina(const QString& link);
FullLinkRes ResolveA1Tv(const QString& link);
FullLinkRes ResolveBigmir(const QString& link);
FullLinkRes ResolveGamesTv(const QString& link);
FullLinkRes ResolveChannelOne(const QString& link);
FullLinkRes ResolveSmotri(const QString& link);
FullLinkRes ResolveGoogleVideo(const QString& link);
FullLinkRes ResolveMailRuLink(const QString& link);

// Shared by the resolvers.

// The page's body as text: UTF-8 when valid, else code page 1251. Errors rise.
QString FetchVideoPage(THttpClient& client, const QString& url);
// The answer as the server names its character set. Errors rise.
QString GetVideoText(THttpClient& client, const QString& url);
// ExtractBetweenDecoded, but empty when the start marker is missing (a page
// that changed), so no piece of the page passes for an address or an id.
QString MarkedValue(const QString& text, const QString& startMarker, const QString& endMarker);
// The part of the link after the first `marker`, cut before the first "&".
QString LinkParameter(const QString& link, const QString& marker);
// A text whose characters are really the bytes of UTF-8 (a page read in the
// wrong code page) decoded again; any other text unchanged.
QString RepairUtf8(const QString& text);

} // namespace sonaris
