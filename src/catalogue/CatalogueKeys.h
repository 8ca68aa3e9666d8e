#pragma once

#include <QString>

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

} // namespace sonaris
