/*
 * Groups entries into authors, titles and tracks by walking plain vectors. AddEntry first finds or
 * adds the author whose first spelling shares a CatalogueKey with the artist, then the title under
 * that author the same way. It then looks for a track whose shown artist and title share a
 * TrackKey with the current leading spellings. Tallies keep spellings in order of first
 * appearance, and each track points at one author and one title tally, caching the text it shows
 * until Refresh clears and rereads it.
 */
#include "LinearTracks.h"

#include "catalogue/CatalogueKeys.h"

namespace sonaris::test {

void TPlainTally::Add(const QString& s) {
    // Any new count may change the leader, so the cached answer is dropped before counting.
    FCache.clear();
    const qsizetype i = FStrings.indexOf(s);
    if (i < 0) {
        FStrings.append(s);
        FCounts.push_back(1);
    } else {
        ++FCounts[i];
    }
}

QString TPlainTally::MostFrequent() const {
    if (!FCache.isEmpty())
        return FCache;
    qsizetype best = -1;
    for (qsizetype i = 0; i < FStrings.size(); ++i)
        if (best < 0 || FCounts[i] > FCounts[best])
            best = i;
    FCache = best < 0 ? QString() : FStrings[best];
    return FCache;
}

QString TPlainTrack::Artist() const {
    // An empty cache means not read yet, so the shown artist is fixed at its first read and stays
    // even when the tally's leader changes; only Refresh rereads it.
    if (ArtistText.isEmpty())
        ArtistText = Author->Names.MostFrequent();
    return ArtistText;
}

QString TPlainTrack::Title() const {
    if (TitleText.isEmpty())
        TitleText = Titles->MostFrequent();
    return TitleText;
}

void TPlainTrack::Refresh() {
    ArtistText.clear();
    TitleText.clear();
    Artist();
    Title();
}

int TLinearTracks::FindOrAddAuthor(const QString& name) {
    for (size_t i = 0; i < FAuthors.size(); ++i)
        if (CatalogueKey(FAuthors[i]->Names.First()) == CatalogueKey(name)) {
            FAuthors[i]->Names.Add(name);
            return int(i);
        }
    FAuthors.push_back(std::make_unique<TPlainAuthor>());
    FAuthors.back()->Names.Add(name);
    return int(FAuthors.size()) - 1;
}

int TLinearTracks::FindOrAddTitle(TPlainAuthor& author, const QString& title) {
    for (size_t i = 0; i < author.Titles.size(); ++i)
        if (CatalogueKey(author.Titles[i]->First()) == CatalogueKey(title)) {
            author.Titles[i]->Add(title);
            return int(i);
        }
    author.Titles.push_back(std::make_unique<TPlainTally>());
    author.Titles.back()->Add(title);
    return int(author.Titles.size()) - 1;
}

int TLinearTracks::FindTrack(const QString& artist, const QString& title) const {
    // The key covers artist and title joined by one space, so "X ft" with "Y" and "X" with "ft Y"
    // build the same text "X ft Y".
    const QString key = TrackKey(artist + u' ' + title);
    for (size_t i = 0; i < FTracks.size(); ++i)
        if (TrackKey(FTracks[i]->Artist() + u' ' + FTracks[i]->Title()) == key)
            return int(i);
    return -1;
}

int TLinearTracks::AddEntry(const QString& artist, const QString& title) {
    TPlainAuthor& author = *FAuthors[FindOrAddAuthor(artist)];
    TPlainTally& titles = *author.Titles[FindOrAddTitle(author, title)];
    // The track is looked for under the leading spellings, and a found track is then pointed at
    // this entry's author and title tallies.
    int i = FindTrack(author.Names.MostFrequent(), titles.MostFrequent());
    if (i < 0) {
        FTracks.push_back(std::make_unique<TPlainTrack>());
        FTracks.back()->Id = FNextTrackId++;
        i = Count() - 1;
    }
    TPlainTrack& track = *FTracks[i];
    track.Author = &author;
    track.Titles = &titles;
    ++track.Files;
    return i;
}

void TLinearTracks::Delete(int index) {
    // Later tracks move down one index; authors and titles stay, and ids are not reused because
    // FNextTrackId only counts up.
    FTracks.erase(FTracks.begin() + index);
}

} // namespace sonaris::test
