/*
 * Turns an album playlist answer into tracks, each with its artist, title and a length rounded
 * from milliseconds to whole seconds.
 */
#include "info/FMParsers.h"
#include "info/FMXml.h"

namespace sonaris {
namespace {

// Milliseconds to whole seconds, a half going to the even neighbour.
int RoundedSeconds(qint64 ms) {
    // Zero, negative and missing lengths (IntegerValue gives 0 for empty text) all become 0.
    if (ms <= 0)
        return 0;
    qint64 seconds = ms / 1000;
    const qint64 rest = ms % 1000;
    // Ties go to the even neighbour: 2500 ms gives 2 s, 3500 ms gives 4 s, 2501 ms gives 3 s.
    if (rest > 500 || (rest == 500 && seconds % 2 == 1))
        ++seconds;
    return static_cast<int>(seconds);
}

} // namespace

QList<TFMTrack> ParseAlbumPlaylist(const QByteArray& xml) {
    pugi::xml_document doc;
    LoadFMDocument(doc, xml);
    QList<TFMTrack> tracks;
    const pugi::xml_node list = doc.document_element().child("playlist").child("trackList");
    ForEachInRun(list, "track", [&](const pugi::xml_node& node) {
        TFMTrack track;
        track.Artist = ChildText(node, "creator");
        track.Title = ChildText(node, "title");
        track.Duration = RoundedSeconds(IntegerValue(ChildText(node, "duration")));
        tracks << track;
    });
    return tracks;
}

} // namespace sonaris
