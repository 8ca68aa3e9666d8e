#include "standin/demo/DemoCatalogue.h"

#include "standin/demo/DemoNames.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <numeric>

namespace sonaris::standin {

// A small generator with the same sequence on every platform (the standard
// distributions are not portable), so the demo world never changes.
class TDemoRandom {
public:
    explicit TDemoRandom(quint64 seed) : FState(seed) {}
    // Advances the state by a fixed step and scrambles a copy with two xor-shift-multiply rounds.
    // Only unsigned 64-bit arithmetic is used, and its wraparound is defined, so every platform
    // gives the same sequence.
    quint64 Next() {
        quint64 z = (FState += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Reduces the draw by remainder into 0..n-1. n must be positive, so Pick needs a non-empty
    // list.
    int Below(int n) { return int(Next() % quint64(n)); }
    // Chance(15) is true when the draw is 0..14, so 15 times in 100.
    bool Chance(int percent) { return Below(100) < percent; }
    template <class T> const T& Pick(const std::vector<T>& list) { return list[Below(int(list.size()))]; }
    // Each digit costs one draw. File names and the video tags are built this way.
    QString Hex(int digits) {
        QString out;
        for (int i = 0; i < digits; ++i)
            out += QChar(u"0123456789abcdef"[Below(16)]);
        return out;
    }
    // Walks from the last element down, swapping each with an element at or before it. Lists of
    // zero or one element stay as they are and use no draws.
    template <class T> void Shuffle(std::vector<T>& list) {
        for (int i = int(list.size()) - 1; i > 0; --i)
            std::swap(list[i], list[Below(i + 1)]);
    }

private:
    quint64 FState;
};

namespace {

// Ids are these bases plus the position in FUploads or FVideos, which lets FindUpload and
// FindVideo turn an id back into an index.
constexpr int kFirstAudioId = 456239001;
constexpr int kFirstVideoId = 160000001;
// A video's Size is its Duration times this: 250 seconds gives 15,625,000 bytes.
constexpr int kVideoBytesPerSecond = 62500; // 500 kbit/s

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

// Lowers everything, then raises each character that starts the text or follows a space. Hyphens
// and other marks do not start a word, so "GET lucky" becomes "Get Lucky".
QString CapitalizedWords(const QString& text) {
    QString out = text.toLower();
    for (qsizetype i = 0; i < out.size(); ++i)
        if (out[i] != u' ' && (i == 0 || out[i - 1] == u' '))
            out[i] = out[i].toUpper();
    return out;
}

// One way a user might type a name.
QString Spelled(const QString& text, TDemoRandom& rng) {
    static const std::vector<QString> tails = {"!", ".", " !", "..."};
    // One draw picks the variant by range: 0..49 unchanged, 50..59 upper case, 60..67 lower case,
    // 68..74 trailing punctuation, 75..82 ё folded to е, 83..87 a doubled first space, 88..94
    // capitalized words, 95..99 a leading space.
    const int r = rng.Below(100);
    if (r < 50)
        return text;
    if (r < 60)
        return text.toUpper();
    if (r < 68)
        return text.toLower();
    // Only this branch takes a second draw, for the tail.
    if (r < 75)
        return text + rng.Pick(tails);
    if (r < 83) {
        QString plain = text;
        return plain.replace(u'ё', u'е').replace(u'Ё', u'Е');
    }
    if (r < 88) {
        QString spaced = text;
        const qsizetype space = spaced.indexOf(u' ');
        // A text with a space gets its first space doubled, so "Part 1" becomes "Part  1". A
        // single word gets a trailing space instead.
        return space >= 0 ? spaced.insert(space, u' ') : spaced + u' ';
    }
    if (r < 95)
        return CapitalizedWords(text);
    return u' ' + text;
}

QString ArtistSpelling(const QString& artist, const QString& guest, TDemoRandom& rng) {
    static const std::vector<QString> markers = {" feat. ", " ft. ",  " ft ",  " & ",
                                                 " Feat. ", " FEAT ", " feat "};
    static const std::vector<QString> russianMarkers = {" feat. ", " ft. ", " & ", " и ", " и "};
    // Any Cyrillic character selects the Russian marker list. In that list " и " appears twice, so
    // it comes up two times in five.
    const bool russian = std::any_of(artist.begin(), artist.end(),
                                     [](QChar c) { return c.script() == QChar::Script_Cyrillic; });
    QString name = artist;
    // Chance is evaluated only when a guest exists, so songs without one use no draw here. With a
    // guest, marker and guest are added three times in four.
    if (!guest.isEmpty() && !rng.Chance(25))
        name += rng.Pick(russian ? russianMarkers : markers) + guest;
    // The whole name, guest included, goes through a single Spelled variant.
    return Spelled(name, rng);
}

QString TitleSpelling(const QString& title, TDemoRandom& rng) {
    static const std::vector<QString> suffixes = {" (Live)", " (Remix)", " (радио версия)", " (2009)",
                                                  " [OST]"};
    QString out = Spelled(title, rng);
    // The suffix is added after Spelled, so its own letter case is never changed.
    if (rng.Chance(6))
        out += rng.Pick(suffixes);
    return out;
}

int PickBitrate(TDemoRandom& rng) {
    // Shares are 25% 128, 5% 160, 20% 192, 5% 224, 15% 256 and 30% 320 kbit/s.
    const int r = rng.Below(100);
    if (r < 25)
        return 128;
    if (r < 30)
        return 160;
    if (r < 50)
        return 192;
    if (r < 55)
        return 224;
    if (r < 70)
        return 256;
    return 320;
}

// The spellings that show how uploads of one song differ: fixed, so the
// examples a new user reads about are there to try.
struct TFixedSpellings {
    const char* Artist;
    const char* Title;
    std::vector<std::pair<const char*, const char*>> Uploads;
};

// Songs are matched by exact artist and title. A match replaces that song's random uploads and
// skips their draws, so editing these entries also shifts the rest of the catalogue.
const std::vector<TFixedSpellings>& FixedSpellings() {
    static const std::vector<TFixedSpellings> fixed = {
        {"Кино",
         "Группа крови",
         {{"Кино", "Группа крови"},
          {"КИНО", "Группа Крови"},
          {"Кино", "Группа крови"},
          {"кино", "группа крови"},
          {"Кино", "Группа крови"}}},
        {"Сплин",
         "Моё сердце",
         {{"Сплин", "Моё сердце"},
          {"Сплин", "Мое сердце"},
          {"СПЛИН", "Моё Сердце"},
          {"Сплин", "Моё сердце"}}},
    };
    return fixed;
}

QStringList SearchWords(const QString& text) {
    // Folds to lower case and ё to е, turns every character that is not a letter or digit into a
    // space, then drops empty pieces. "AC/DC" gives ac and dc, and "Don't" gives don and t.
    QString folded = text.toLower();
    folded.replace(u'ё', u'е');
    for (QChar& c : folded)
        if (!c.isLetterOrNumber())
            c = u' ';
    return folded.split(u' ', Qt::SkipEmptyParts);
}

// Each token must be a prefix of some word in a or in b, and different tokens may match in
// different lists. Tokens gol and ho match the words golden and hour. With no tokens it returns
// true, which is why both searches check for an empty query first.
bool AllBeginWords(const QStringList& tokens, const QStringList& a, const QStringList& b = {}) {
    return std::all_of(tokens.begin(), tokens.end(), [&](const QString& token) {
        auto begins = [&](const QString& word) { return word.startsWith(token); };
        return std::any_of(a.begin(), a.end(), begins) || std::any_of(b.begin(), b.end(), begins);
    });
}

// Concatenates the indexes of every entry stored for the user, in stored order. The pointers lead
// into the catalogue's vectors and stay valid while the catalogue lives.
template <class T>
std::vector<const T*> ListOf(const std::vector<std::pair<int, std::vector<int>>>& lists,
                             const std::vector<T>& items, int userId) {
    std::vector<const T*> out;
    for (const auto& [user, indexes] : lists)
        if (user == userId)
            for (int i : indexes)
                out.push_back(&items[i]);
    return out;
}

} // namespace

TDemoCatalogue::TDemoCatalogue(quint32 seed) {
    TDemoRandom rng(seed);
    MakeSongs(rng);
    MakePeople(rng);
    MakeUploads(rng);
    MakeVideos(rng);
    MakeLists(rng);
}

const TDemoCatalogue& TDemoCatalogue::Instance() {
    // A function-local static: it is built on the first call, and the language makes concurrent
    // first calls wait for that single construction.
    static const TDemoCatalogue catalogue;
    return catalogue;
}

void TDemoCatalogue::MakeSongs(TDemoRandom& rng) {
    const auto& known = demo::KnownArtists();
    for (size_t a = 0; a < known.size(); ++a)
        for (size_t s = 0; s < known[a].Songs.size(); ++s) {
            const demo::TKnownSong& song = known[a].Songs[s];
            // Known artists rank by position: popularity is 1000 minus 12 per earlier artist and
            // 90 per earlier song of the same artist, never below 100. The 11th artist's second
            // song gets 1000 - 120 - 90 = 790.
            FSongs.push_back({Utf8(known[a].Name), Utf8(song.Title), song.Duration,
                              std::max(100, 1000 - int(a) * 12 - int(s) * 90)});
            // FFeaturing grows in step with FSongs, one entry per song.
            FFeaturing.push_back(song.Guest ? Utf8(song.Guest) : QString());
        }

    // Made-up bands: every adjective-noun pair of each language, a shuffled
    // share of them, so the names stay plausible and distinct.
    auto addBands = [&](const std::vector<const char*>& adjectives, const std::vector<const char*>& nouns,
                        const std::vector<const char*>& titles, const QString& prefix, int count) {
        // 16 adjectives and 16 nouns give 256 pairs; after the shuffle, the first 130 are kept.
        std::vector<QString> names;
        for (const char* adjective : adjectives)
            for (const char* noun : nouns)
                names.push_back(Utf8(adjective) + u' ' + Utf8(noun));
        rng.Shuffle(names);
        names.resize(std::min<size_t>(names.size(), size_t(count)));
        const size_t firstOfLanguage = FSongs.size();
        for (const QString& band : names) {
            // 15 bands in 100 get the language's prefix.
            const QString name = rng.Chance(15) ? prefix + band : band;
            // Each band shuffles its own copy of the title pool and takes the first 2 to 5 titles,
            // so no title repeats within a band. The pool must hold at least 5 titles.
            std::vector<const char*> pool = titles;
            rng.Shuffle(pool);
            const int songs = 2 + rng.Below(4);
            for (int s = 0; s < songs; ++s) {
                FSongs.push_back({name, Utf8(pool[s]), 150 + rng.Below(250), rng.Below(400)});
                // Now and then a guest from an earlier band of the same language.
                const size_t earlier = FSongs.size() - 1 - firstOfLanguage;
                QString guest;
                if (earlier > 10 && rng.Chance(8))
                    guest = FSongs[firstOfLanguage + rng.Below(int(earlier))].Artist;
                FFeaturing.push_back(guest == name ? QString() : guest);
            }
        }
    };
    addBands(demo::RussianAdjectives(), demo::RussianNouns(), demo::RussianTitles(),
             QStringLiteral("Группа "), 130);
    addBands(demo::EnglishAdjectives(), demo::EnglishNouns(), demo::EnglishTitles(), QStringLiteral("The "),
             130);
}

void TDemoCatalogue::MakePeople(TDemoRandom& rng) {
    // The credentials and id are fixed rather than drawn, so logging in never depends on the seed.
    FAccount = {QStringLiteral("demo@sonaris.test"), QStringLiteral("demo-password"), 1000001,
                QStringLiteral("Демо Пользователь")};
    const auto& names = demo::FriendNames();
    for (size_t i = 0; i < names.size(); ++i) {
        // Ids step by 137 plus an offset of 0..99, so friends' ids rise in list order, never
        // repeat and stay above the account's. Friend 0 gets 1000002..1000101 and friend 1 gets
        // 1000139..1000238.
        const int id = 1000002 + int(i) * 137 + rng.Below(100);
        FFriends.push_back({id, Utf8(names[i]), QStringLiteral("/u%1/a_%2.jpg").arg(id).arg(rng.Hex(8))});
    }
    // The pool starts with the account, then the friends, then 300 drawn ids. MakeUploads relies
    // on this order to favour the first 1 + friends entries.
    FUploaders.push_back(FAccount.UserId);
    for (const TDemoFriend& f : FFriends)
        FUploaders.push_back(f.Id);
    for (int i = 0; i < 300; ++i)
        FUploaders.push_back(100000 + rng.Below(90000000));
}

void TDemoCatalogue::MakeUploads(TDemoRandom& rng) {
    struct TPlanned {
        int Song;
        QString Artist;
        QString Title;
    };
    std::vector<TPlanned> planned;
    for (int s = 0; s < int(FSongs.size()); ++s) {
        const TDemoSong& song = FSongs[s];
        const auto& fixed = FixedSpellings();
        const auto spelled = std::find_if(fixed.begin(), fixed.end(), [&](const TFixedSpellings& f) {
            return song.Artist == Utf8(f.Artist) && song.Title == Utf8(f.Title);
        });
        if (spelled != fixed.end()) {
            for (const auto& [artist, title] : spelled->Uploads)
                planned.push_back({s, Utf8(artist), Utf8(title)});
            continue;
        }
        // The upload count grows with popularity: 1 plus popularity / 220 plus 0..2. A song of
        // popularity 1000 gets 5 to 7 uploads, and one of 300 gets 2 to 4.
        const int uploads = 1 + song.Popularity / 220 + rng.Below(3);
        for (int u = 0; u < uploads; ++u) {
            QString artist = ArtistSpelling(song.Artist, FFeaturing[s], rng);
            QString title = TitleSpelling(song.Title, rng);
            // The site's own words for a missing artist or title.
            if (rng.Chance(2))
                artist = QStringLiteral("Неизвестен");
            else if (rng.Chance(2))
                title = QStringLiteral("Без названия");
            planned.push_back({s, artist, title});
        }
    }
    // The shuffle spreads each song's uploads over the id range, so audio ids do not follow song
    // order.
    rng.Shuffle(planned);

    std::vector<int> hosts;
    for (int i = 0; i < 48; ++i)
        hosts.push_back(4000 + rng.Below(6000));
    QSet<QString> files;
    for (const TPlanned& p : planned) {
        // Seven zeros in ten: most uploads last exactly the song's length, and the rest are 1
        // second shorter or up to 2 seconds longer.
        static const std::array<int, 10> jitter = {0, 0, 0, 0, 0, 0, 0, -1, 1, 2};
        TDemoUpload up;
        up.AudioId = kFirstAudioId + int(FUploads.size());
        // 15 times in 100 the owner is drawn from the head of FUploaders, which is the account or
        // a friend; otherwise it can be any uploader.
        up.OwnerId = rng.Chance(15) ? FUploaders[rng.Below(1 + int(FFriends.size()))] : rng.Pick(FUploaders);
        up.Host = rng.Pick(hosts);
        // The name is redrawn until unused, so every file name is unique and FUploadByFile maps it
        // to exactly one upload.
        do
            up.FileName = rng.Hex(10);
        while (files.contains(up.FileName));
        files.insert(up.FileName);
        up.Artist = p.Artist;
        up.Title = p.Title;
        up.Duration = FSongs[p.Song].Duration + jitter[rng.Below(int(jitter.size()))];
        up.Bitrate = PickBitrate(rng);
        // The audio frames plus a tag; the tag is too small to change the estimate.
        up.Size = qint64(up.Duration) * up.Bitrate * 125 + 128 + rng.Below(4000);
        up.Song = p.Song;
        // Taken before the push, this is the new upload's index, the same one AudioId minus
        // kFirstAudioId gives. The word and relevance vectors are pushed at that same index.
        FUploadByFile.insert(up.FileName, int(FUploads.size()));
        FArtistWords.push_back(SearchWords(up.Artist));
        FTitleWords.push_back(SearchWords(up.Title));
        // Up to 299 points of noise order the uploads of one song among themselves and let them
        // mix with songs of nearby popularity.
        FRelevance.push_back(FSongs[p.Song].Popularity + rng.Below(300));
        FUploads.push_back(std::move(up));
    }
}

void TDemoCatalogue::MakeVideos(TDemoRandom& rng) {
    std::vector<int> songs(FSongs.size());
    std::iota(songs.begin(), songs.end(), 0);
    // The stable sort keeps song order among equal popularity, so the chosen songs do not depend
    // on the library's sort. The 160 most popular songs get one video each.
    std::stable_sort(songs.begin(), songs.end(),
                     [&](int a, int b) { return FSongs[a].Popularity > FSongs[b].Popularity; });
    songs.resize(std::min<size_t>(songs.size(), 160));
    static const std::vector<QString> kinds = {" (клип)", " (live)", "", " (official video)"};
    for (int s : songs) {
        const TDemoSong& song = FSongs[s];
        TDemoVideo video;
        video.Id = kFirstVideoId + int(FVideos.size());
        video.OwnerId = rng.Pick(FUploaders);
        video.Title = song.Artist + (rng.Chance(50) ? QStringLiteral(" - ") : QStringLiteral(" — ")) +
                      song.Title + rng.Pick(kinds);
        video.Description = Utf8(rng.Pick(demo::VideoDescriptions()));
        video.Duration = song.Duration + 5 + rng.Below(40);
        video.Host = 4000 + rng.Below(6000);
        video.VTag = rng.Hex(10);
        video.VKId = rng.Hex(8);
        video.LTag = rng.Hex(8);
        video.Size = qint64(video.Duration) * kVideoBytesPerSecond;
        // Positions 52, 105 and 158 are not Licensed, three videos out of a full 160.
        video.Licensed = FVideos.size() % 53 != 52;
        FVideoWords.push_back(SearchWords(video.Title));
        FVideoRelevance.push_back(song.Popularity);
        FVideos.push_back(std::move(video));
    }
}

void TDemoCatalogue::MakeLists(TDemoRandom& rng) {
    // Returns min(total, count) distinct indexes in random order, cut from a shuffled 0..total-1.
    // Each call shuffles the whole range, so the number of draws it uses depends on total.
    auto choose = [&](int total, int count) {
        std::vector<int> all(total);
        std::iota(all.begin(), all.end(), 0);
        rng.Shuffle(all);
        all.resize(std::min(total, count));
        return all;
    };
    const int uploads = int(FUploads.size());
    const int videos = int(FVideos.size());
    // 230 own entries give pages at offsets 0, 100 and 200; friends' lists
    // end on and around page boundaries too.
    FAudioLists.push_back({FAccount.UserId, choose(uploads, 230)});
    FVideoLists.push_back({FAccount.UserId, choose(videos, 14)});
    // Friend i gets sizes[i % 10] uploads. A size of 0 leaves a friend with an empty list, and 99
    // to 101 sit around a page of 100.
    static const std::array<int, 10> sizes = {0, 12, 40, 99, 100, 101, 150, 200, 7, 25};
    for (size_t i = 0; i < FFriends.size(); ++i) {
        FAudioLists.push_back({FFriends[i].Id, choose(uploads, sizes[i % sizes.size()])});
        // Friends' video lists hold 0 to 8 videos.
        FVideoLists.push_back({FFriends[i].Id, choose(videos, rng.Below(9))});
    }
}

std::vector<const TDemoUpload*> TDemoCatalogue::SearchAudio(const QString& query) const {
    const QStringList tokens = SearchWords(query);
    if (tokens.isEmpty())
        return {};
    struct THit {
        int Score;
        int Index;
    };
    std::vector<THit> hits;
    // Checks run in this order: artist alone, then title alone, then both together. A query
    // answered wholly by the title is caught by the second check and ranked after mixed matches.
    for (int i = 0; i < int(FUploads.size()); ++i) {
        // Artist matches come first, then artist and title, then title only.
        if (AllBeginWords(tokens, FArtistWords[i]))
            hits.push_back({0, i});
        else if (AllBeginWords(tokens, FTitleWords[i]))
            hits.push_back({2, i});
        else if (AllBeginWords(tokens, FArtistWords[i], FTitleWords[i]))
            hits.push_back({1, i});
    }
    // Sorts by ascending score, then higher relevance, then lower index. The index tie-break makes
    // the order total, so the unstable std::sort still gives a single result.
    std::sort(hits.begin(), hits.end(), [&](const THit& a, const THit& b) {
        if (a.Score != b.Score)
            return a.Score < b.Score;
        if (FRelevance[a.Index] != FRelevance[b.Index])
            return FRelevance[a.Index] > FRelevance[b.Index];
        return a.Index < b.Index;
    });
    std::vector<const TDemoUpload*> out;
    out.reserve(hits.size());
    for (const THit& hit : hits)
        out.push_back(&FUploads[hit.Index]);
    return out;
}

std::vector<const TDemoVideo*> TDemoCatalogue::SearchVideo(const QString& query) const {
    const QStringList tokens = SearchWords(query);
    // Without query words no video is scanned and the result is empty.
    std::vector<int> hits;
    if (!tokens.isEmpty())
        for (int i = 0; i < int(FVideos.size()); ++i)
            if (AllBeginWords(tokens, FVideoWords[i]))
                hits.push_back(i);
    // The sort is stable, so ties keep catalogue order. Videos were made in falling popularity, so
    // hits already come in the order this sort asks for.
    std::stable_sort(hits.begin(), hits.end(),
                     [&](int a, int b) { return FVideoRelevance[a] > FVideoRelevance[b]; });
    std::vector<const TDemoVideo*> out;
    for (int i : hits)
        out.push_back(&FVideos[i]);
    return out;
}

const TDemoUpload* TDemoCatalogue::FindUpload(int audioId) const {
    // Computed in 64 bits so an id far below the base cannot overflow. 456239001 maps to index 0,
    // and any id outside the made range gives nullptr.
    const qint64 index = qint64(audioId) - kFirstAudioId;
    return index >= 0 && index < qint64(FUploads.size()) ? &FUploads[index] : nullptr;
}

const TDemoUpload* TDemoCatalogue::FindUploadFile(int host, int ownerId, const QString& fileName) const {
    // File names are unique, so one lookup finds the only candidate. Host and owner must also
    // match, or the result is nullptr.
    const auto found = FUploadByFile.constFind(fileName);
    if (found == FUploadByFile.cend())
        return nullptr;
    const TDemoUpload& up = FUploads[*found];
    return up.Host == host && up.OwnerId == ownerId ? &up : nullptr;
}

const TDemoVideo* TDemoCatalogue::FindVideo(int ownerId, int videoId) const {
    // A video is found only when the id is in range and the caller names its owner.
    const qint64 index = qint64(videoId) - kFirstVideoId;
    if (index < 0 || index >= qint64(FVideos.size()))
        return nullptr;
    const TDemoVideo& video = FVideos[index];
    return video.OwnerId == ownerId ? &video : nullptr;
}

// The result is empty for a user with no stored list, because ListOf finds no entry.
std::vector<const TDemoUpload*> TDemoCatalogue::UserAudio(int userId) const {
    return ListOf(FAudioLists, FUploads, userId);
}

std::vector<const TDemoVideo*> TDemoCatalogue::UserVideo(int userId) const {
    return ListOf(FVideoLists, FVideos, userId);
}

} // namespace sonaris::standin
