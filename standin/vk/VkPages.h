#pragma once

#include "standin/StandIn.h"
#include "standin/demo/DemoCatalogue.h"

#include <QString>
#include <vector>

namespace sonaris::standin {

// The site's pages in the markup the client's patterns expect. Pure text; the
// handlers choose the encoding.

// "12 345": the site writes counts with a space between thousands.
QString GroupThousands(qint64 n);
// Text for inside the site's markup: & < > " ' as entities.
QString HtmlEscape(const QString& text);

// The answer of the login host: the session identifier in a hidden field.
QString LoginAnswer(const QString& sessionId);

// The answer of "/gsearch.php", section audio: the summary counting every
// match and the rows of one page.
QString AudioSearchAnswer(qint64 total, const std::vector<const TDemoUpload*>& rows);
// The same for section video; storage hosts are named in the rows.
QString VideoSearchAnswer(qint64 total, const std::vector<const TDemoVideo*>& rows);
// A search answered to a visitor who is not logged in.
QString LoggedOutSearchAnswer();

// One page of "/audio.php?act=getpages": the offset the page really starts at and its rows.
QString AudioListPage(int realOffset, const std::vector<const TDemoUpload*>& rows);
// "/friends.php": the list of friends.
QString FriendsAnswer(const std::vector<TDemoFriend>& friends);
// "/video.php": a user's videos.
QString VideoListPage(const std::vector<const TDemoVideo*>& videos);
// "/video<owner>_<id>": the page of one video.
QString VideoPage(const TDemoVideo& video);

// Sets the reply to a page read as lines: code page 1251 when every character
// fits it, else UTF-8 with a byte-order mark, so no name is ever lost.
void SetPageText(TReply& reply, const QString& text);

} // namespace sonaris::standin
