#pragma once

#include <QString>

namespace sonaris {

// The list addresses behind the media commands, asked from the user. Each
// returns an empty text when the user chose nothing.

// A friend's audio or video list, chosen in "Выбор друга" (OK with a friend only).
QString AskFriendListAddress(bool video);
// Anybody's audio or video list by the id typed into an input box.
QString AskIdListAddress(bool video);

} // namespace sonaris
