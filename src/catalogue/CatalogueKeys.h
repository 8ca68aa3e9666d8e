#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <string>
#include <string_view>

namespace sonaris {

// The two normalised keys that decide what counts as the same name.
//
// Both fold the text to code page 1251 (letters outside it become their base
// letter or "?"), remove a fixed list of joining words and symbols (compared
// without regard to the case of A-Z and А-Я, but "Ё" and "ё" differ), lower-case
// it and keep only the letters a-z, а-я and ё, each run of one letter collapsed.
// The folding happens only here: names shown to the user keep every character.

// Groups the written variants of an artist or a title. Removes " feat. ",
// " feat ", " ft ", " ft. " and " и " (after "&" became "и"); "ё" reads as "е"
// and "й" as "и".
QString CatalogueKey(const QString& s);

// Matches an entry to an existing track ("artist title"). As CatalogueKey, but
// removes " feat" and " ft" wherever they start a word.
QString TrackKey(const QString& s);

// A key in the compact form the indexes use: its letters as code page 1251
// bytes (every key letter is one byte there, so equal bytes mean equal keys)
// and their HashBytes. Reused between calls, so computing a key allocates
// nothing once the buffer has grown.
struct TKeyBuffer {
    std::string Text;
    std::uint64_t Hash = 0;
};

void MakeCatalogueKey(QStringView s, TKeyBuffer& key);
// TrackKey of artist, " " and title, without joining the texts first.
void MakeTrackKey(QStringView artist, QStringView title, TKeyBuffer& key);

} // namespace sonaris
