#include "catalogue/TrackList.h"

#include "catalogue/CatalogueKeys.h"

#include <algorithm>

namespace sonaris {

// How the indexes stay equal to a walk over the tracks:
// - every track sits in FByKey under the TrackKey of what it shows now;
// - a track whose shown artist (title) is not cached follows its tally, so it
//   is listed in FArtistFloating (FTitleFloating) and re-keyed when that
//   tally's most frequent variant changes;
// - a walk caches the shown texts of every track it passes; FFixedPrefix and
//   FToFix record which tracks a walk has passed since their texts could last
//   change, so a look-up caches exactly what the walk would.

TTrackList::TTrackList() = default;

TTrackList::~TTrackList() {
    while (!FTracks.empty())
        Delete(Count() - 1);
}

int TTrackList::IndexOf(const TVKAudio* track) const {
    return track && track->FOwner == this ? track->FIndex : -1;
}

QString TTrackList::KeyOf(const QString& shown) const {
    // Never empty (it holds the space between artist and title), so the first
    // call always computes.
    if (shown != FMemoShown) {
        FMemoShown = shown;
        FMemoKey = TrackKey(shown);
    }
    return FMemoKey;
}

QString TTrackList::ShownKey(const TVKAudio& track) const {
    return KeyOf(track.PeekArtist() + u' ' + track.PeekTitle());
}

int TTrackList::FindTrack(const QString& artist, const QString& title) const {
    const auto bucket = FByKey.constFind(KeyOf(artist + u' ' + title));
    const int found = bucket == FByKey.cend() ? -1 : (*bucket->begin())->FIndex;
    FixShownUpTo(found < 0 ? Count() - 1 : found);
    return found;
}

void TTrackList::FixShown(TVKAudio& track) const {
    track.Artist();
    track.Title();
    Unfloat(track, true);
}

void TTrackList::FixShownUpTo(int last) const {
    while (!FToFix.empty() && (*FToFix.begin())->FIndex <= last) {
        FixShown(**FToFix.begin());
        FToFix.erase(FToFix.begin());
    }
    for (int i = FFixedPrefix; i <= last; ++i)
        FixShown(*FTracks[i]);
    FFixedPrefix = std::max(FFixedPrefix, last + 1);
}

void TTrackList::Unkey(TVKAudio& track) const {
    if (!track.FKeyed)
        return;
    track.FKeyed = false;
    const auto bucket = FByKey.find(track.FKey);
    bucket->erase(&track);
    if (bucket->empty())
        FByKey.erase(bucket);
}

void TTrackList::SetKey(TVKAudio& track, const QString& key) const {
    if (track.FKeyed && key == track.FKey)
        return;
    Unkey(track);
    track.FKey = key;
    track.FKeyed = true;
    FByKey[key].insert(&track);
}

void TTrackList::Float(TVKAudio& track) const {
    if (track.FArtistText.isEmpty() && track.FAuthor)
        FArtistFloating[track.FAuthor].insert(&track);
    if (track.FTitleText.isEmpty() && track.FTitleTally)
        FTitleFloating[track.FTitleTally].insert(&track);
}

void TTrackList::Unfloat(TVKAudio& track, bool settledOnly) const {
    auto removeFrom = [&](auto& floating, const auto* tally) {
        const auto set = floating.find(tally);
        if (set == floating.end())
            return;
        set->remove(&track);
        if (set->isEmpty())
            floating.erase(set);
    };
    if (!settledOnly || !track.FArtistText.isEmpty())
        removeFrom(FArtistFloating, track.FAuthor);
    if (!settledOnly || !track.FTitleText.isEmpty())
        removeFrom(FTitleFloating, track.FTitleTally);
}

// What a track shows may have changed because its texts are not cached.
void TTrackList::Reconsider(TVKAudio& track) const {
    SetKey(track, ShownKey(track));
    const bool artistPending = track.FArtistText.isEmpty() && !track.PeekArtist().isEmpty();
    const bool titlePending = track.FTitleText.isEmpty() && !track.PeekTitle().isEmpty();
    if (track.FIndex < FFixedPrefix && (artistPending || titlePending))
        FToFix.insert(&track);
}

void TTrackList::Retarget(TVKAudio& track, TAuthorInfo* author, TStringsCount* titles) {
    if (track.FAuthor == author && track.FTitleTally == titles)
        return;
    Unfloat(track);
    track.FAuthor = author;
    track.FTitleTally = titles;
    Float(track);
    Reconsider(track);
}

namespace {

// The tracks that follow a tally whose most frequent variant changed: those
// still following it (their text not cached) show something new; the others
// have been cached since and leave the set.
template <class TTally, class TReconsider>
void FollowersChanged(QHash<const TTally*, QSet<TVKAudio*>>& floating, const TTally* tally,
                      QString TVKAudio::*cached, const TReconsider& reconsider) {
    const auto set = floating.find(tally);
    if (set == floating.end())
        return;
    const QSet<TVKAudio*> tracks = *set;
    for (TVKAudio* track : tracks) {
        if ((track->*cached).isEmpty())
            reconsider(*track);
        else
            set->remove(track);
    }
    if (set->isEmpty())
        floating.erase(set);
}

} // namespace

void TTrackList::ArtistNamesChanged(const TAuthorInfo* author) {
    FollowersChanged(FArtistFloating, author, &TVKAudio::FArtistText, [this](TVKAudio& t) { Reconsider(t); });
}

void TTrackList::TitleVariantsChanged(const TStringsCount* titles) {
    FollowersChanged(FTitleFloating, titles, &TVKAudio::FTitleText, [this](TVKAudio& t) { Reconsider(t); });
}

void TTrackList::Refreshed(TVKAudio& track, const QString& oldArtist, const QString& oldTitle) {
    if (track.PeekArtist() != oldArtist || track.PeekTitle() != oldTitle)
        SetKey(track, ShownKey(track));
    Float(track);
}

TVKAudio* TTrackList::AddEntry(const QString& artist, const QString& title, int duration, const QString& url,
                               const TTrackEvents& events, int& nextTrackId) {
    bool namesChanged = false;
    TAuthorInfo& author = FCatalogue.Author(FCatalogue.FindOrAddAuthor(artist, &namesChanged));
    if (namesChanged)
        ArtistNamesChanged(&author);
    bool titlesChanged = false;
    TStringsCount& titles = author.Title(FCatalogue.FindOrAddTitle(author, title, &titlesChanged));
    if (titlesChanged)
        TitleVariantsChanged(&titles);

    const int found = FindTrack(author.Names().MostFrequent(), titles.MostFrequent());
    TVKAudio* track;
    if (found < 0) {
        auto made = std::make_unique<TVKAudio>(0, events);
        made->FOwner = this;
        made->FIndex = Count();
        made->FSerial = FNextSerial++;
        made->FId = nextTrackId++;
        track = made.get();
        FTracks.push_back(std::move(made));
    } else {
        track = At(found);
    }
    Retarget(*track, &author, &titles);
    track->AddFile(artist, duration, url, title);
    return track;
}

void TTrackList::Delete(int index) {
    std::unique_ptr<TVKAudio> track = std::move(FTracks.at(index));
    Unkey(*track);
    Unfloat(*track);
    FToFix.erase(track.get());
    FTracks.erase(FTracks.begin() + index);
    for (int i = index; i < Count(); ++i)
        FTracks[i]->FIndex = i;
    if (index < FFixedPrefix)
        --FFixedPrefix;
    track->FOwner = nullptr;
    track->FIndex = -1;
    track.reset();
}

} // namespace sonaris
