#pragma once

#include "video/FullLinkRes.h"
#include "video/VideoFile.h"
#include "vk/VKTypes.h"

#include <QString>
#include <memory>
#include <vector>

namespace sonaris {

// The site's page parsers. Pure functions of the page text, safe on any thread;
// the patterns are compiled once.

// One answer of the audio search post.
struct TVKSearchPage {
    bool SummaryFound = false;          // false: nothing was parsed
    int Total = 0;                      // the count the summary reports; 1000 when it holds no number
    std::vector<TVKAudioEntry> Entries; // accepted entries, placeholders dropped, in page order
    // Not empty when a row's duration was not a decimal integer: parsing
    // stopped there and Entries holds the rows before it.
    QString Error;
};

// siteDomain names the storage hosts: "http://cs<n>." + siteDomain + "/u<user>/audio/<file>.mp3".
TVKSearchPage ParseSearchPage(const QString& text, const QString& siteDomain);

// One page of a user's audio list.
struct TVKListPage {
    QString Offset;                     // the page's realOffset, "0" when the page names none
    std::vector<TVKAudioEntry> Entries; // empty when Offset differs from the requested one
};

// requestedOffset is compared with the page's realOffset as text; a different
// page (the list ended) is not parsed.
TVKListPage ParseAudioListPage(const QString& text, const QString& requestedOffset);

// The requested offset of a list address: the text after its first "offset="
// up to the next "&".
QString ListAddressOffset(const QString& address);
// The address with "&act=getpages" and "&offset=0" appended when missing.
QString CompleteListAddress(const QString& address);

struct TVKFriendsPage {
    std::vector<TVKFriend> Friends;
    QString Error; // not empty when an id was not a decimal integer; Friends holds those before it
};

TVKFriendsPage ParseFriendsPage(const QString& text);

// siteHost makes the video page addresses: "http://" + siteHost + "/video" + id.
std::vector<std::unique_ptr<TVideoFile>> ParseVideoListPage(const QString& text, const QString& siteHost);

// One answer of the video search post.
struct TVKVideoSearchPage {
    std::vector<std::unique_ptr<TVideoFile>> Videos;
    // Not empty when a title's percent escapes were malformed: parsing stopped
    // there and Videos holds the results before it.
    QString Error;
};

// siteHost makes the video page addresses: "http://" + siteHost + "/" + link.
TVKVideoSearchPage ParseVideoSearchPage(const QString& text, const QString& siteHost);

// The page of one video: its file address and a file name, or for a withdrawn
// video the text telling so and no address; both empty when the page is not
// a video page. siteDomain names the numbered storage hosts.
FullLinkRes ParseVideoPage(const QString& text, const QString& siteDomain);

// Strips markup the way the pages need it: "<" ... ">" spans removed until
// none is left (a ">" before the first "<" stops it).
QString StripTags(const QString& text);

// The text without its line feeds and carriage returns.
QString RemoveLineBreaks(const QString& text);

} // namespace sonaris
