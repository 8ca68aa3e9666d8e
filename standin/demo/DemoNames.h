#pragma once

#include <vector>

// The word stock of the demo catalogue (UTF-8).
namespace sonaris::standin::demo {

struct TKnownSong {
    const char* Title;
    int Duration;
    const char* Guest = nullptr; // a featured artist
};

struct TKnownArtist {
    const char* Name;
    std::vector<TKnownSong> Songs;
};

// Well-known artists with a few of their songs, most popular first.
const std::vector<TKnownArtist>& KnownArtists();

// Parts of made-up band names and song titles, Cyrillic and Latin.
const std::vector<const char*>& RussianAdjectives();
const std::vector<const char*>& RussianNouns();
const std::vector<const char*>& EnglishAdjectives();
const std::vector<const char*>& EnglishNouns();
const std::vector<const char*>& RussianTitles();
const std::vector<const char*>& EnglishTitles();

// Names of the demo user's friends.
const std::vector<const char*>& FriendNames();
// Descriptions of videos.
const std::vector<const char*>& VideoDescriptions();

} // namespace sonaris::standin::demo
