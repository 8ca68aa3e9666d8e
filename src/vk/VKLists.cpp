/*
 * Fetches the friends list and pages of a user's video list from the site, decodes each answer
 * without line breaks, and appends what the parsers find to FFriends and FVideos.
 */
#include "core/Errors.h"
#include "core/ServiceHosts.h"
#include "net/BodyText.h"
#include "video/VideoFile.h"
#include "vk/VKApi.h"
#include "vk/VKParsers.h"
#include "vk/VKSession.h"

namespace sonaris {

void TVKApi::LoadFriends() {
    EnsureLoggedIn();
    // The list is read once a run; a second call with friends present does no request.
    if (!FFriends.empty()) {
        return;
    }
    const QString url = ServiceHosts().Root(hkVKSite) + QStringLiteral("/friends.php");
    // The header stays on the client afterwards, as the site's own page leaves it.
    FSession->AddRequestedWith();
    THttpResponse answer;
    QString text;
    if (FSession->Attempt3(
            [&](THttpClient& http) { return http.PostForm(url, {QStringLiteral("filter=all")}); }, answer,
            false)) {
        text = RemoveLineBreaks(DecodeByByteOrderMark(answer.Body));
    }
    // When every attempt failed, text stays empty and the parser finds no friends.
    TVKFriendsPage page = ParseFriendsPage(text);
    for (TVKFriend& item : page.Friends) {
        FFriends.push_back(std::move(item));
    }
    // The friends read before the bad id are already kept when this throws.
    if (!page.Error.isEmpty()) {
        throw ESonarisError(page.Error);
    }
}

void TVKApi::ListUserVideoPage(const QString& address) {
    EnsureLoggedIn();
    THttpResponse answer;
    QString text;
    if (FSession->Attempt3([&](THttpClient& http) { return http.Get(address); }, answer, true)) {
        // Only pages that actually arrived are counted.
        FVideoPagesFetched.fetch_add(1);
        text = RemoveLineBreaks(DecodeByByteOrderMark(answer.Body));
    }
    for (auto& video : ParseVideoListPage(text, ServiceHosts().Host(hkVKSite))) {
        FVideos.push_back(std::move(video));
    }
}

} // namespace sonaris
