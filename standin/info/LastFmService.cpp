// The music-information service: the newer interface at "/2.0/?method=..."
// and the older album pages "/1.0/album/ARTIST/ALBUM/info.xml", answered from
// the demo catalogue. An unknown artist or album gets the service's error.
#include "core/ServiceHosts.h"
#include "standin/StandIn.h"
#include "standin/info/MusicInfo.h"

#include <QXmlStreamWriter>

namespace sonaris::standin {
namespace {

// Builds one reply document under an "lfm" root whose status attribute is "ok" by default or
// "failed" for errors. Callers write their own elements through W and finish with Done.
class TXml {
public:
    explicit TXml(const char* status = "ok") : W(&Body) {
        W.setAutoFormatting(true);
        W.writeStartDocument();
        W.writeStartElement(QStringLiteral("lfm"));
        W.writeAttribute(QStringLiteral("status"), QString::fromLatin1(status));
    }
    void Text(const QString& name, const QString& text) { W.writeTextElement(name, text); }
    void Images(const QString& file) {
        // Each size name is paired with the pixel size the image server draws. For example,
        // "large" gives PictureUrl("126", file), which is ".../serve/126/file". All four sizes
        // fall inside the server's 16 to 300 range.
        const char* sizes[][2] = {{"small", "34"}, {"medium", "64"}, {"large", "126"}, {"extralarge", "252"}};
        for (const auto& s : sizes) {
            W.writeStartElement(QStringLiteral("image"));
            W.writeAttribute(QStringLiteral("size"), QString::fromLatin1(s[0]));
            W.writeCharacters(PictureUrl(QString::fromLatin1(s[1]), file));
            W.writeEndElement();
        }
    }
    // writeEndDocument also closes any start elements that are still open, including the "lfm"
    // root. Call this once, after all content has been written.
    QByteArray Done() {
        W.writeEndDocument();
        return Body;
    }

    // Body must stay declared before W, so that Body is built first and the writer's pointer to it
    // in the constructor refers to a live array.
    QByteArray Body;
    QXmlStreamWriter W;
};

// Writes a built XML body into the reply. The status defaults to 200.
void Xml(TReply& reply, const QByteArray& body, int status = 200) {
    reply.Status = status;
    reply.ContentType = "text/xml; charset=utf-8";
    reply.Body = body;
}

// Replies in the service's error form, <error code="N">text</error> inside a "failed" document,
// with HTTP 400. Codes used here are 10 (missing key), 6 (not found) and 3 (unknown method).
void Error(TReply& reply, int code, const QString& text) {
    TXml x("failed");
    x.W.writeStartElement(QStringLiteral("error"));
    x.W.writeAttribute(QStringLiteral("code"), QString::number(code));
    x.W.writeCharacters(text);
    x.W.writeEndElement();
    Xml(reply, x.Done(), 400);
}

void ArtistNode(TXml& x, const TInfoArtist& a) {
    x.Text(QStringLiteral("name"), a.Name);
    x.Text(QStringLiteral("url"), AlbumPageUrl(a.Name, {}).chopped(1));
    x.Images(a.Picture);
}

// The similar artists are indexes into Artists(), written with the same name, url and image block
// as the main artist. The summary is the bio up to its first newline, and the content is the whole
// bio.
void ArtistInfo(const TInfoArtist& a, TReply& reply) {
    const auto& all = TMusicInfo::Instance().Artists();
    TXml x;
    x.W.writeStartElement(QStringLiteral("artist"));
    ArtistNode(x, a);
    x.W.writeStartElement(QStringLiteral("similar"));
    for (int i : a.Similar) {
        x.W.writeStartElement(QStringLiteral("artist"));
        ArtistNode(x, all[i]);
        x.W.writeEndElement();
    }
    x.W.writeEndElement();
    x.W.writeStartElement(QStringLiteral("bio"));
    x.Text(QStringLiteral("summary"), a.Bio.section(QLatin1Char('\n'), 0, 0));
    x.Text(QStringLiteral("content"), a.Bio);
    x.W.writeEndElement();
    x.W.writeEndElement();
    Xml(reply, x.Done());
}

// Lists every album of the artist. Albums without a Mbid still get an empty mbid element, and
// images are left out only where HasPicture is false.
void TopAlbums(const TInfoArtist& a, TReply& reply) {
    TXml x;
    x.W.writeStartElement(QStringLiteral("topalbums"));
    x.W.writeAttribute(QStringLiteral("artist"), a.Name);
    for (const TInfoAlbum& album : a.Albums) {
        x.W.writeStartElement(QStringLiteral("album"));
        x.Text(QStringLiteral("name"), album.Name);
        x.Text(QStringLiteral("mbid"), album.Mbid);
        x.Text(QStringLiteral("url"), AlbumPageUrl(a.Name, album.Name));
        if (album.HasPicture)
            x.Images(album.Picture);
        x.W.writeEndElement();
    }
    x.W.writeEndElement();
    Xml(reply, x.Done());
}

// Rank is 1-based. Listeners is read by the same index as Songs, because the MusicInfo constructor
// pushes one entry into each for every song.
void TopTracks(const TInfoArtist& a, TReply& reply) {
    TXml x;
    x.W.writeStartElement(QStringLiteral("toptracks"));
    x.W.writeAttribute(QStringLiteral("artist"), a.Name);
    for (int i = 0; i < a.Songs.size(); ++i) {
        x.W.writeStartElement(QStringLiteral("track"));
        x.W.writeAttribute(QStringLiteral("rank"), QString::number(i + 1));
        x.Text(QStringLiteral("name"), a.Songs[i]);
        x.Text(QStringLiteral("listeners"), QString::number(a.Listeners[i]));
        x.W.writeEndElement();
    }
    x.W.writeEndElement();
    Xml(reply, x.Done());
}

// The track parameter is not read; the answer depends only on the artist. Each similar artist
// gives up to its first two songs, so five similar artists give at most ten tracks.
void SimilarTracks(const TInfoArtist& a, TReply& reply) {
    const auto& all = TMusicInfo::Instance().Artists();
    TXml x;
    x.W.writeStartElement(QStringLiteral("similartracks"));
    for (int i : a.Similar)
        for (const QString& song : all[i].Songs.mid(0, 2)) {
            x.W.writeStartElement(QStringLiteral("track"));
            x.Text(QStringLiteral("name"), song);
            x.W.writeStartElement(QStringLiteral("artist"));
            x.Text(QStringLiteral("name"), all[i].Name);
            x.W.writeEndElement();
            x.W.writeEndElement();
        }
    x.W.writeEndElement();
    Xml(reply, x.Done());
}

void AlbumInfo(const TInfoArtist& a, const TInfoAlbum& album, TReply& reply) {
    TXml x;
    x.W.writeStartElement(QStringLiteral("album"));
    x.Text(QStringLiteral("name"), album.Name);
    x.Text(QStringLiteral("artist"), a.Name);
    x.Text(QStringLiteral("id"), QString::number(album.Id));
    x.Text(QStringLiteral("mbid"), album.Mbid);
    x.Images(album.Picture);
    x.W.writeEndElement();
    Xml(reply, x.Done());
}

// Titles and Durations are read by the same index. The album builder fills both in the same order
// and reverses them together.
void Playlist(const TInfoArtist& a, const TInfoAlbum& album, TReply& reply) {
    TXml x;
    x.W.writeStartElement(QStringLiteral("playlist"));
    x.Text(QStringLiteral("title"), a.Name + QStringLiteral(" - ") + album.Name);
    x.W.writeStartElement(QStringLiteral("trackList"));
    for (int i = 0; i < album.Titles.size(); ++i) {
        x.W.writeStartElement(QStringLiteral("track"));
        x.Text(QStringLiteral("title"), album.Titles[i]);
        x.Text(QStringLiteral("creator"), a.Name);
        // Lengths as the service gives them, in milliseconds.
        x.Text(QStringLiteral("duration"), QString::number(album.Durations[i] * 1000 + 500));
        x.W.writeEndElement();
    }
    x.W.writeEndElement();
    x.W.writeEndElement();
    Xml(reply, x.Done());
}

// The method is lowercased, so "Artist.getInfo" matches. Any non-empty api_key is accepted.
void AnswerNewer(const TRecordedRequest& q, TReply& reply) {
    const QString method = q.Param(QStringLiteral("method")).toLower();
    if (q.Param(QStringLiteral("api_key")).isEmpty())
        return Error(reply, 10,
                     QStringLiteral("Invalid API key - You must be granted a valid key by last.fm"));
    const TMusicInfo& info = TMusicInfo::Instance();
    const TInfoArtist* artist = info.FindArtist(q.Param(QStringLiteral("artist")));
    // Album lookups come before the artist check, so they need no artist parameter. The owning
    // artist comes back through the finder's out-parameter.
    if (method == QLatin1String("album.getinfo") || method == QLatin1String("playlist.fetch")) {
        const TInfoArtist* owner = nullptr;
        const TInfoAlbum* album = nullptr;
        if (method == QLatin1String("album.getinfo")) {
            album = info.FindAlbumByMbid(q.Param(QStringLiteral("mbid")), &owner);
        } else {
            const QString prefix = QStringLiteral("lastfm://playlist/album/");
            const QString url = q.Param(QStringLiteral("playlistURL"));
            if (url.startsWith(prefix))
                album = info.FindAlbumById(url.mid(prefix.size()).toInt(), &owner);
        }
        if (!album)
            return Error(reply, 6, QStringLiteral("Album not found"));
        return method == QLatin1String("album.getinfo") ? AlbumInfo(*owner, *album, reply)
                                                        : Playlist(*owner, *album, reply);
    }
    // Every method handled below needs a known artist. An unknown method with an unknown artist
    // therefore gets error 6, not 3.
    if (!artist)
        return Error(reply, 6, QStringLiteral("The artist you supplied could not be found"));
    if (method == QLatin1String("artist.getinfo"))
        return ArtistInfo(*artist, reply);
    if (method == QLatin1String("artist.gettopalbums"))
        return TopAlbums(*artist, reply);
    if (method == QLatin1String("artist.gettoptracks"))
        return TopTracks(*artist, reply);
    if (method == QLatin1String("track.getsimilar"))
        return SimilarTracks(*artist, reply);
    Error(reply, 3, QStringLiteral("Invalid Method - No method with that name in this package"));
}

// "/1.0/album/ARTIST/ALBUM/info.xml" (the path arrives decoded).
void AnswerOlder(const TRecordedRequest& q, TReply& reply) {
    // The path "/1.0/album/ARTIST/ALBUM/info.xml" splits into "", "1.0", "album", ARTIST, ALBUM
    // and "info.xml", which is six parts. An artist or album containing "/" gives more parts and a
    // 404.
    const QStringList parts = q.Path.split(QLatin1Char('/'));
    const TInfoAlbum* album = parts.size() == 6 && parts[5] == QLatin1String("info.xml")
                                  ? TMusicInfo::Instance().FindAlbum(parts[3], parts[4])
                                  : nullptr;
    if (!album) {
        reply.Status = 404;
        reply.SetText(QStringLiteral("No such album"), "text/plain; charset=utf-8");
        return;
    }
    // FindAlbum just found this artist by the same name, so the pointer is not null here.
    const TInfoArtist* artist = TMusicInfo::Instance().FindArtist(parts[3]);
    QByteArray body;
    QXmlStreamWriter w(&body);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("album"));
    // Uses the catalogue spelling of the artist, not the letter case of the request.
    w.writeAttribute(QStringLiteral("artist"), artist->Name);
    w.writeAttribute(QStringLiteral("title"), album->Name);
    w.writeStartElement(QStringLiteral("coverart"));
    // This older form has three cover sizes and no extralarge.
    w.writeTextElement(QStringLiteral("small"), PictureUrl(QStringLiteral("34"), album->Picture));
    w.writeTextElement(QStringLiteral("medium"), PictureUrl(QStringLiteral("64"), album->Picture));
    w.writeTextElement(QStringLiteral("large"), PictureUrl(QStringLiteral("126"), album->Picture));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("tracks"));
    for (const QString& title : album->Titles) {
        w.writeStartElement(QStringLiteral("track"));
        w.writeAttribute(QStringLiteral("title"), title);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    Xml(reply, body);
}

// Only "/2.0" with or without the trailing slash is answered. The method itself comes from the
// query.
SONARIS_STANDIN_SERVICE(LastFm, HostOf(hkLastFm), [](TStandIn&, const TRecordedRequest& q, TReply& reply) {
    if (q.Path == QLatin1String("/2.0/") || q.Path == QLatin1String("/2.0"))
        return AnswerNewer(q, reply);
    reply.Status = 404;
    reply.SetText(QStringLiteral("Not found"), "text/plain; charset=utf-8");
});

SONARIS_STANDIN_SERVICE(LastFmOld, HostOf(hkLastFm1),
                        [](TStandIn&, const TRecordedRequest& q, TReply& reply) { AnswerOlder(q, reply); });

} // namespace
} // namespace sonaris::standin
