/*
 * Implements a track with its uploaded files and the texts a list shows for it. The shown artist
 * and title are the cached text, or else the most frequent variant of the catalogue tallies the
 * track points at; Artist and Title cache that, the Peek forms do not. Refresh clears every cache,
 * caches the names again, looks for an already downloaded file with AnyPathMatches, and then tells
 * the owning TTrackList so it can re-key the track.
 */
#include "catalogue/VKAudio.h"

#include "catalogue/AudioList.h"
#include "catalogue/TrackList.h"
#include "core/Errors.h"
#include "core/FileHelpers.h"
#include "core/Format.h"
#include "core/TextCutting.h"
#include "core/WorkerThread.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <set>

namespace sonaris {

namespace {

// Stands for "битрейт" while the name is filled, so that only the template's
// placeholder, and no character of an artist or title, acts as a wildcard.
constexpr QChar kWildcard{0xE000};

QString JoinPath(const QString& base, const QString& part) {
    if (base.isEmpty())
        return part;
    return base.endsWith(u'/') ? base + part : base + u'/' + part;
}

// Walks parts depth first from base: a literal part is appended unchecked, a wildcard part is
// tried against every entry of the folder, hidden and system ones included, and the walk returns
// true at the first full path that exists. An empty relative pattern gives false.
bool MatchExists(const QString& base, const QStringList& parts, int index) {
    if (index == parts.size())
        return !base.isEmpty() && QFileInfo::exists(base);
    const QString& part = parts.at(index);
    if (!part.contains(kWildcard))
        return MatchExists(JoinPath(base, part), parts, index + 1);
    QStringList pieces = part.split(kWildcard);
    for (QString& piece : pieces)
        piece = QRegularExpression::escape(piece);
    // Each literal piece is escaped and each wildcard becomes ".*", anchored so the whole name
    // must match: pieces "A - T (" and ").mp3" accept "A - T (320).mp3".
    const QRegularExpression name(QRegularExpression::anchoredPattern(pieces.join(QStringLiteral(".*"))),
                                  QRegularExpression::DotMatchesEverythingOption);
    const QDir dir(base.isEmpty() ? QStringLiteral(".") : base);
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (name.match(entry).hasMatch() && MatchExists(JoinPath(base, entry), parts, index + 1))
            return true;
    return false;
}

// True when at least one file or folder matches pattern, where kWildcard
// matches any run of characters within one name; "\" separates folders too.
bool AnyPathMatches(const QString& pattern) {
    QString path = pattern;
    path.replace(u'\\', u'/');
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    return MatchExists(path.startsWith(u'/') ? QStringLiteral("/") : QString(), parts, 0);
}

} // namespace

TVKAudioFile::TVKAudioFile(const QString& artist, int duration, const QString& url, const QString& title)
    : FArtist(CleanFileName(artist)), FTitle(CleanFileName(title)), FURL(url), FDuration(duration) {}

TVKAudio::TVKAudio(int id, const TTrackEvents& events)
    : OnBitrateBefore(events.OnBitrateBefore), OnBitrateAfter(events.OnBitrateAfter),
      OnBitrateGet(events.OnBitrateGet), FId(id), FSlot(std::make_shared<TTrackSlot>()) {
    FSlot->Track = this;
}

// OnDelete runs first, while the track is still whole; clearing the slot then shows a worker
// holding it that the track is gone, and a probe whose thread object still exists is told to stop.
TVKAudio::~TVKAudio() {
    if (OnDelete)
        OnDelete(this);
    FSlot->Track = nullptr;
    if (TWorkerThread* worker = ProbeWorker())
        worker->Terminate();
}

QString TVKAudio::PeekArtist() const {
    if (!FArtistText.isEmpty() || !FAuthor)
        return FArtistText;
    return FAuthor->Names().MostFrequent();
}

QString TVKAudio::PeekTitle() const {
    if (!FTitleText.isEmpty() || !FTitleTally)
        return FTitleText;
    return FTitleTally->MostFrequent();
}

// An empty most frequent variant is not cached, so the next call looks again.
QString TVKAudio::Artist() const {
    if (FArtistText.isEmpty())
        FArtistText = PeekArtist();
    return FArtistText;
}

QString TVKAudio::Title() const {
    if (FTitleText.isEmpty())
        FTitleText = PeekTitle();
    return FTitleText;
}

TVKAudioFile& TVKAudio::AddFile(const QString& artist, int duration, const QString& url,
                                const QString& title) {
    FFiles.push_back(std::make_unique<TVKAudioFile>(artist, duration, url, title));
    return *FFiles.back();
}

// Only an empty cache is recomputed, and a track with no known duration caches nothing. For
// durations 239, 241 and 0, the zero is skipped and the two values are joined with " и "; adding
// 240 puts a value between them, so a dash is used.
QString TVKAudio::DurationText() const {
    if (!FDurationText.isEmpty())
        return FDurationText;
    int shortest = 0;
    int longest = 0;
    for (const auto& file : FFiles) {
        const int d = file->Duration();
        if (d == 0)
            continue;
        if (shortest == 0 || d < shortest)
            shortest = d;
        if (longest == 0 || d > longest)
            longest = d;
    }
    if (shortest == 0)
        return {};
    if (shortest == longest) {
        FDurationText = SecondsToTime(shortest);
    } else {
        const bool between = std::any_of(FFiles.begin(), FFiles.end(), [&](const auto& file) {
            const int d = file->Duration();
            return d != 0 && d != shortest && d != longest;
        });
        FDurationText = SecondsToTime(shortest) + (between ? QStringLiteral("-") : QStringLiteral(" и ")) +
                        SecondsToTime(longest);
    }
    return FDurationText;
}

QString TVKAudio::BitrateText() const {
    if (!FBitrateText.isEmpty())
        return FBitrateText;
    std::set<int> bitrates;
    for (const auto& file : FFiles)
        if (const int b = file->Bitrate(); b != 0)
            bitrates.insert(b);
    // The set is sorted, so begin and rbegin give the lowest and highest bitrate; unlike
    // DurationText, the "0" for no known bitrate is cached.
    if (bitrates.empty())
        FBitrateText = QStringLiteral("0");
    else if (bitrates.size() == 1)
        FBitrateText = QString::number(*bitrates.begin());
    else
        FBitrateText = QString::number(*bitrates.begin()) +
                       (bitrates.size() == 2 ? QStringLiteral(" и ") : QStringLiteral("-")) +
                       QString::number(*bitrates.rbegin());
    return FBitrateText;
}

void TVKAudio::Refresh(const QString& audioFormat, const QString& audioPath) {
    // The old texts let the owner tell whether the shown key changed; clearing them makes Artist
    // and Title read the tallies anew.
    const QString oldArtist = FArtistText;
    const QString oldTitle = FTitleText;
    FArtistText.clear();
    FTitleText.clear();
    FDurationText.clear();
    FBitrateText.clear();
    const QString artist = Artist();
    const QString title = Title();
    const QString format = ReplaceAllUnicode(audioFormat, QStringLiteral("битрейт"), QString(kWildcard));
    try {
        // %2 is where downloads put the word "битрейт", so it is a wildcard too.
        FFileExists = AnyPathMatches(audioPath + FormatText(format, {artist, title, QString(kWildcard)}));
    } catch (const ESonarisError&) {
        // A template the formatter rejects names no file; downloading reports it.
        FFileExists = false;
    }
    // This comes after the re-caching above: the owner re-keys from the new shown texts and again
    // follows the tallies only for texts still uncached.
    if (FOwner)
        FOwner->Refreshed(*this, oldArtist, oldTitle);
}

// The QPointer becomes null once the worker's object is destroyed; the cast relies on
// SetProbeWorker having stored a TWorkerThread.
TWorkerThread* TVKAudio::ProbeWorker() const {
    return static_cast<TWorkerThread*>(FProbeWorker.data());
}

void TVKAudio::SetProbeWorker(TWorkerThread* worker) {
    FProbeWorker = worker;
}

} // namespace sonaris
