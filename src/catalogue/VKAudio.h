#pragma once

#include <QPointer>
#include <QString>
#include <QVarLengthArray>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace sonaris {

class TAuthorInfo;
class TStringsCount;
class TTrackList;
class TVKAudio;
class TWorkerThread;

using TVKBitrateEvent = std::function<void(TVKAudio* sender)>;

// The three bitrate events a new track copies from its client.
struct TTrackEvents {
    TVKBitrateEvent OnBitrateBefore;
    TVKBitrateEvent OnBitrateAfter;
    TVKBitrateEvent OnBitrateGet;
};

// How a worker reaches its track: the track clears Track when it goes. Read
// and cleared on the user-interface thread only, so a worker dereferences it
// only in work it hands to that thread.
struct TTrackSlot {
    TVKAudio* Track = nullptr;
};

// Where a track's bitrate probe stands.
enum TBitrateState : std::uint8_t { bsNone = 0, bsQueued = 1, bsProbing = 2, bsDone = 3 };

// One uploaded file of a track. Artist, title, URL and duration never change;
// the bitrate probe writes bitrate and size from its own thread while the list
// may show them, so those two are atomics.
class TVKAudioFile {
public:
    // artist and title are kept as CleanFileName leaves them.
    TVKAudioFile(const QString& artist, int duration, const QString& url, const QString& title);

    const QString& Artist() const { return FArtist; }
    const QString& Title() const { return FTitle; }
    const QString& URL() const { return FURL; }
    int Duration() const { return FDuration; }      // seconds; 0 when the site gave none
    int Bitrate() const { return FBitrate.load(); } // kbit/s; 0 = not estimated or failed
    void SetBitrate(int bitrate) { FBitrate.store(bitrate); }
    std::int64_t Size() const { return FSize.load(); } // bytes; 0 = not probed
    void SetSize(std::int64_t size) { FSize.store(size); }

private:
    QString FArtist;
    QString FTitle;
    QString FURL;
    int FDuration;
    std::atomic<int> FBitrate{0};
    std::atomic<std::int64_t> FSize{0};
};

// One track: an artist and a title with every file found for it.
//
// Threads: everything except the files' bitrate and size, the bitrate state
// and the probed index belongs to the user-interface thread. Files are only
// appended, never moved or removed while the track lives, so a worker may keep
// pointers to them; it reads the file list itself only on that thread.
class TVKAudio {
    // Read by every entry added to the list: the key checked by a look-up, the
    // catalogue references and the files.
    friend class TTrackList;
    QVarLengthArray<char, 48> FKey; // TrackKey of "artist title" as shown now, as code page bytes
    std::uint64_t FKeyHash = 0;
    int FIndex = -1;     // position in the list that holds the track
    bool FKeyed = false; // listed under FKey
    TAuthorInfo* FAuthor = nullptr;
    TStringsCount* FTitleTally = nullptr;
    std::vector<std::unique_ptr<TVKAudioFile>> FFiles;
    mutable QString FArtistText;
    mutable QString FTitleText;

public:
    explicit TVKAudio(int id = 0, const TTrackEvents& events = {});
    // Raises OnDelete, asks a recorded probe to stop and cuts it off from the
    // track (through the slot); nothing waits.
    ~TVKAudio();
    TVKAudio(const TVKAudio&) = delete;
    TVKAudio& operator=(const TVKAudio&) = delete;

    TVKBitrateEvent OnBitrateBefore;
    TVKBitrateEvent OnBitrateAfter;
    TVKBitrateEvent OnBitrateGet;
    // Raised as the track is freed, for whoever keeps a link to it.
    TVKBitrateEvent OnDelete;

    int Id() const { return FId; }

    // The shown artist and title: the cached text, else the most frequent
    // variant of the track's artist and title (then cached until Refresh).
    QString Artist() const;
    QString Title() const;
    // The catalogue artist and title tally of the last entry added.
    TAuthorInfo* Author() const { return FAuthor; }
    TStringsCount* TitleTally() const { return FTitleTally; }

    int FileCount() const { return int(FFiles.size()); }
    TVKAudioFile& File(int index) const { return *FFiles.at(index); }
    // Appends a file (in order of arrival).
    TVKAudioFile& AddFile(const QString& artist, int duration, const QString& url, const QString& title);

    // "3:59" when every file has that duration, "3:59 и 4:01" when just two
    // durations occur, "3:59-4:05" for more; files of duration 0 are ignored
    // and a track without a known duration shows nothing. Cached.
    QString DurationText() const;
    // The same for the distinct bitrates other than 0 ("320", "192 и 320",
    // "128-320"); "0" when none is known. Cached; the probe's handlers also
    // write its progress here, and an empty text is computed again.
    QString BitrateText() const;
    void SetBitrateText(const QString& text) { FBitrateText = text; }

    // Empties the cached texts and recomputes whether a file or folder named as
    // this track would be downloaded already exists: audioFormat with
    // "битрейт" (and %2) as a wildcard, filled with the shown artist and
    // title (not cleaned), under audioPath. A backslash in the template separates
    // folders too. Caches the shown artist and title again.
    void Refresh(const QString& audioFormat, const QString& audioPath);
    bool FileExists() const { return FFileExists; }

    // ---- bitrate probe and download ----
    TBitrateState BitrateState() const { return FBitrateState.load(); }
    void SetBitrateState(TBitrateState state) { FBitrateState.store(state); }
    // Set when a probe of the track has ended.
    bool BitrateKnown() const { return FBitrateKnown; }
    void SetBitrateKnown(bool known) { FBitrateKnown = known; }
    int ProbedIndex() const { return FProbedIndex.load(); }
    void SetProbedIndex(int index) { FProbedIndex.store(index); }
    // The running probe, recorded on the user-interface thread; null once
    // that thread object is gone.
    TWorkerThread* ProbeWorker() const;
    void SetProbeWorker(TWorkerThread* worker);
    // The slot a probe reaches the track through.
    const std::shared_ptr<TTrackSlot>& Slot() const { return FSlot; }

private:
    std::string_view Key() const { return {FKey.constData(), std::size_t(FKey.size())}; }
    // The shown texts without caching them.
    QString PeekArtist() const;
    QString PeekTitle() const;

    int FId;
    mutable QString FDurationText;
    mutable QString FBitrateText;
    QPointer<QObject> FProbeWorker;
    std::shared_ptr<TTrackSlot> FSlot;
    std::atomic<int> FProbedIndex{0};
    std::atomic<TBitrateState> FBitrateState{bsNone};
    bool FBitrateKnown = false;
    bool FFileExists = false;

    // The rest of the book-keeping of the list that holds the track.
    TTrackList* FOwner = nullptr;
    std::uint64_t FSerial = 0; // order of creation in the list
};

} // namespace sonaris
