#pragma once

#include "catalogue/AudioList.h"
#include "catalogue/CatalogueKeys.h"
#include "catalogue/HashSlots.h"
#include "catalogue/VKAudio.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

namespace sonaris {

// The tracks of the audio results (the client's FTracks) together with the
// catalogue of name variants they are grouped by. Tracks stay in order of
// creation; the catalogue outlives clearing them.
//
// Look-ups go through hash indexes keyed by the grouping keys, with the same
// results as a walk over the tracks in order: FindTrack gives the first track
// whose shown "artist title" has the TrackKey asked for, and, like that walk,
// fixes the shown texts of every track up to the one found (all of them when
// none is found) until their next Refresh.
//
// User-interface thread only.
class TTrackList {
public:
    TTrackList();
    ~TTrackList();
    TTrackList(const TTrackList&) = delete;
    TTrackList& operator=(const TTrackList&) = delete;

    // Read-only: every change goes through AddEntry so the indexes stay true.
    const TAudioList& Catalogue() const { return FCatalogue; }

    int Count() const { return int(FTracks.size()); }
    TVKAudio* At(int index) const { return FTracks.at(index).get(); }
    // Position of a track of this list, -1 for any other.
    int IndexOf(const TVKAudio* track) const;

    // The first track whose TrackKey of shown artist, " " and shown title
    // equals TrackKey of artist, " " and title; -1 when none.
    int FindTrack(const QString& artist, const QString& title) const;

    // One entry of a search or list page: counts the artist and title in the
    // catalogue, finds the track by their most frequent variants or appends a
    // new one (with the events and id nextTrackId, which then grows), points
    // the track at this artist and title and appends the file.
    TVKAudio* AddEntry(const QString& artist, const QString& title, int duration, const QString& url,
                       const TTrackEvents& events, int& nextTrackId);

    // Frees the track at index (see ~TVKAudio) and closes the gap.
    void Delete(int index);

private:
    friend class TVKAudio;
    struct TBySerial {
        bool operator()(const TVKAudio* a, const TVKAudio* b) const { return a->FSerial < b->FSerial; }
    };
    // The tracks that show one key, when there are several.
    using TBucket = std::set<TVKAudio*, TBySerial>;

    // TrackKey of artist, " " and title; valid until the next call.
    const TKeyBuffer& KeyOf(const QString& artist, const QString& title) const;
    const TKeyBuffer& ShownKey(const TVKAudio& track) const;
    static std::uint64_t SlotOf(const TVKAudio* track);
    static std::uint64_t SlotOf(const TBucket* bucket);
    static TBucket* BucketOf(std::uint64_t slot); // null for a single track
    static TVKAudio* FirstOf(std::uint64_t slot);
    // What FByKey holds under key, or THashSlots::kNone.
    std::uint64_t Listed(std::string_view key, std::uint64_t hash) const;
    void SetKey(TVKAudio& track, const TKeyBuffer& key) const;
    void Unkey(TVKAudio& track) const;
    void Retarget(TVKAudio& track, TAuthorInfo* author, TStringsCount* titles);
    // Takes the track out of the sets of the tallies it follows; with
    // settledOnly, only for the texts that are cached now.
    void Unfloat(TVKAudio& track, bool settledOnly = false) const;
    void Float(TVKAudio& track) const;
    void ArtistNamesChanged(const TAuthorInfo* author);
    void TitleVariantsChanged(const TStringsCount* titles);
    void Reconsider(TVKAudio& track) const;
    void FixShownUpTo(int last) const;
    void FixShown(TVKAudio& track) const;
    void Refreshed(TVKAudio& track, const QString& oldArtist, const QString& oldTitle);

    TAudioList FCatalogue;
    std::vector<std::unique_ptr<TVKAudio>> FTracks;
    std::uint64_t FNextSerial = 0;

    // TrackKey of what each track shows now -> the track showing it, or a
    // TBucket (its address with the lowest bit set) when several do. Buckets
    // are owned here and freed when they shrink to one track.
    mutable THashSlots FByKey;
    // Tracks whose shown artist (title) is not fixed, by the tally it follows.
    mutable QHash<const TAuthorInfo*, QSet<TVKAudio*>> FArtistFloating;
    mutable QHash<const TStringsCount*, QSet<TVKAudio*>> FTitleFloating;
    // Every track before this position had its shown texts fixed by a
    // look-up, except those in FToFix (whose variants appeared later).
    mutable int FFixedPrefix = 0;
    mutable TBucket FToFix;
    // The last key computed: a new track shows what it was just looked up by.
    mutable bool FMemoValid = false;
    mutable QString FMemoArtist;
    mutable QString FMemoTitle;
    mutable TKeyBuffer FMemoKey;
};

} // namespace sonaris
