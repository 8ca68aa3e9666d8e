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

namespace {

bool SameText(const QString& a, const QString& b) {
    return a.size() == b.size() && (a.constData() == b.constData() || a == b);
}

} // namespace

// A slot of FByKey: a track, or a bucket marked by its lowest bit (both are
// aligned, so that bit is free).
std::uint64_t TTrackList::SlotOf(const TVKAudio* track) {
    return reinterpret_cast<std::uintptr_t>(track);
}

std::uint64_t TTrackList::SlotOf(const TBucket* bucket) {
    return reinterpret_cast<std::uintptr_t>(bucket) | 1;
}

TTrackList::TBucket* TTrackList::BucketOf(std::uint64_t slot) {
    return (slot & 1) != 0 ? reinterpret_cast<TBucket*>(slot & ~std::uint64_t(1)) : nullptr;
}

TVKAudio* TTrackList::FirstOf(std::uint64_t slot) {
    const TBucket* bucket = BucketOf(slot);
    return bucket ? *bucket->begin() : reinterpret_cast<TVKAudio*>(slot);
}

const TKeyBuffer& TTrackList::KeyOf(const QString& artist, const QString& title) const {
    if (!FMemoValid || !SameText(artist, FMemoArtist) || !SameText(title, FMemoTitle)) {
        FMemoArtist = artist;
        FMemoTitle = title;
        MakeTrackKey(artist, title, FMemoKey);
        FMemoValid = true;
    }
    return FMemoKey;
}

const TKeyBuffer& TTrackList::ShownKey(const TVKAudio& track) const {
    return KeyOf(track.PeekArtist(), track.PeekTitle());
}

std::uint64_t TTrackList::Listed(std::string_view key, std::uint64_t hash) const {
    return FByKey.Find(hash, [&](std::uint64_t slot) { return FirstOf(slot)->Key() == key; });
}

int TTrackList::FindTrack(const QString& artist, const QString& title) const {
    const TKeyBuffer& key = KeyOf(artist, title);
    const std::uint64_t slot = Listed(key.Text, key.Hash);
    const int found = slot == THashSlots::kNone ? -1 : FirstOf(slot)->FIndex;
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
    const std::uint64_t slot = Listed(track.Key(), track.FKeyHash);
    TBucket* bucket = BucketOf(slot);
    if (!bucket) {
        FByKey.Erase(track.FKeyHash, slot);
        return;
    }
    bucket->erase(&track);
    if (bucket->size() == 1) {
        FByKey.Replace(track.FKeyHash, slot, SlotOf(*bucket->begin()));
        delete bucket;
    }
}

void TTrackList::SetKey(TVKAudio& track, const TKeyBuffer& key) const {
    if (track.FKeyed && key.Hash == track.FKeyHash && track.Key() == key.Text)
        return;
    Unkey(track);
    track.FKey.clear();
    track.FKey.append(key.Text.data(), qsizetype(key.Text.size()));
    track.FKeyHash = key.Hash;
    track.FKeyed = true;
    const std::uint64_t slot = Listed(key.Text, key.Hash);
    if (slot == THashSlots::kNone)
        FByKey.Insert(key.Hash, SlotOf(&track));
    else if (TBucket* bucket = BucketOf(slot))
        bucket->insert(&track);
    else
        FByKey.Replace(key.Hash, slot, SlotOf(new TBucket{FirstOf(slot), &track}));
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
