#pragma once

#include "video/FullLinkRes.h"

#include <QString>
#include <cstdint>

namespace sonaris {

// Video page addresses of the known video sites turned into file addresses.
// Every function here runs on any thread; the ones that fetch block while
// they do, so the program calls them from workers.

// True when the link is a page address one of the resolvers takes (no
// network): the same test ResolveVideoLink makes.
bool IsVideoPageLink(const QString& link);

// True when the link is a YouTube page the resolvers take.
bool IsYouTubeLink(const QString& link);

// Finds the site of the link and runs its resolver. True when res.URL is not
// empty; an answer that is not a web address counts as nothing found, and so
// does a page without the parts a resolver needs. A link of no known site
// gives an empty answer. The resolvers that
// read their pages with their own client let network and HTTP errors rise
// (ESonarisError); the others give an empty answer when their fetch fails.
bool ResolveVideoLink(const QString& link, FullLinkRes& res);

// YouTube: format 0 FLV, 1 MP4 ("&fmt=18"), 2 3GP ("&fmt=17").
FullLinkRes ResolveYouTube(const QString& link, int format);
// RuTube: a link holding "v=" and the video's id after it.
FullLinkRes ResolveRuTube(const QString& link);
// RedTube: the file address of video number N; empty when its page cannot be read.
QString RedTubeFileURL(std::int64_t N);
// Mail.Ru: the file address of a video page ("...html"), with its key.
// Network and HTTP errors rise.
QString MailRuFileURL(const QString& pageAddress);

} // namespace sonaris
