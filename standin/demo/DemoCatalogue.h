#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <utility>
#include <vector>

namespace sonaris::standin {

class TDemoRandom;

// One song of the demo catalogue as its artist would write it.
struct TDemoSong {
    QString Artist;
    QString Title;
    int Duration = 0;   // seconds
    int Popularity = 0; // 0..1000; more uploads and earlier in searches
};

// One uploaded file of a song, written the way its uploader typed it. The
// file lives on the storage host "cs" + Host at "/u" + OwnerId + "/audio/" +
// FileName + ".mp3" and is Size bytes long, encoded at Bitrate kbit/s.
struct TDemoUpload {
    int AudioId = 0;
    int OwnerId = 0;
    int Host = 0;
    QString FileName;
    QString Artist; // may be the site's placeholder "Неизвестен"
    QString Title;  // may be the site's placeholder "Без названия"
    int Duration = 0;
    int Bitrate = 0;
    qint64 Size = 0;
    int Song = 0; // index into Songs()
};

// One video of a user's list or of a video search. Its file lives on the
// storage host "cs" + Host; VTag, VKId and LTag are the hex tags its
// addresses are built from. A withdrawn video is not Licensed.
struct TDemoVideo {
    int Id = 0;
    int OwnerId = 0;
    QString Title;
    QString Description;
    int Duration = 0;
    int Host = 0;
    QString VTag;
    QString VKId;
    QString LTag;
    qint64 Size = 0;
    bool Licensed = true;
};

struct TDemoFriend {
    int Id = 0;
    QString Name;
    QString Photo; // picture address path, "/u<id>/a_<tag>.jpg"
};

// The demo account that logs in to the stand-in site.
struct TDemoAccount {
    QString Email;
    QString Password;
    int UserId = 0;
    QString Name;
};

// The deterministic music and video world the stand-in serves: a few hundred
// Cyrillic and Latin artists, several uploads of each song spelled the ways
// users really type them, the demo account, its friends and their lists.
// The same seed always gives the same catalogue. Immutable once made, so any
// number of server threads may read it.
class TDemoCatalogue {
public:
    static constexpr quint32 kDefaultSeed = 20091210;

    explicit TDemoCatalogue(quint32 seed = kDefaultSeed);
    // The catalogue of the default seed, made on first use.
    static const TDemoCatalogue& Instance();

    const std::vector<TDemoSong>& Songs() const { return FSongs; }
    const std::vector<TDemoUpload>& Uploads() const { return FUploads; }
    const std::vector<TDemoVideo>& Videos() const { return FVideos; }
    const TDemoAccount& Account() const { return FAccount; }
    // The demo user's friends, in the order the site lists them.
    const std::vector<TDemoFriend>& Friends() const { return FFriends; }

    // The uploads a site search for query finds, most relevant first: every
    // word of the query (letter case, "ё" and punctuation ignored) must begin
    // a word of the upload's artist or title. An empty query finds nothing.
    std::vector<const TDemoUpload*> SearchAudio(const QString& query) const;
    // The same for videos, matched by title.
    std::vector<const TDemoVideo*> SearchVideo(const QString& query) const;

    const TDemoUpload* FindUpload(int audioId) const;
    // The upload stored on that host under that owner and file name (without ".mp3").
    const TDemoUpload* FindUploadFile(int host, int ownerId, const QString& fileName) const;
    const TDemoVideo* FindVideo(int ownerId, int videoId) const;

    // A user's audio and video lists in the order the site shows them; empty
    // for a user without one. The demo user and each friend have lists.
    std::vector<const TDemoUpload*> UserAudio(int userId) const;
    std::vector<const TDemoVideo*> UserVideo(int userId) const;

private:
    void MakeSongs(TDemoRandom& rng);
    void MakeUploads(TDemoRandom& rng);
    void MakePeople(TDemoRandom& rng);
    void MakeVideos(TDemoRandom& rng);
    void MakeLists(TDemoRandom& rng);

    std::vector<TDemoSong> FSongs;
    std::vector<QString> FFeaturing; // per song: the guest artist, or empty
    std::vector<TDemoUpload> FUploads;
    std::vector<TDemoVideo> FVideos;
    // Search support: the words of each upload's artist and title, of each
    // video's title, and the rank that orders equally good matches.
    std::vector<QStringList> FArtistWords;
    std::vector<QStringList> FTitleWords;
    std::vector<QStringList> FVideoWords;
    std::vector<int> FRelevance;
    std::vector<int> FVideoRelevance;
    QHash<QString, int> FUploadByFile;
    std::vector<int> FUploaders;
    TDemoAccount FAccount;
    std::vector<TDemoFriend> FFriends;
    std::vector<std::pair<int, std::vector<int>>> FAudioLists; // user -> upload indexes
    std::vector<std::pair<int, std::vector<int>>> FVideoLists; // user -> video indexes
};

} // namespace sonaris::standin
