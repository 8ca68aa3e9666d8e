/*
 * Builds the artist's top-track list from the answer, giving each track the caller's artist name
 * and its listener count, in answer order, none dropped.
 */
#include "info/FMParsers.h"
#include "info/FMXml.h"

namespace sonaris {

QList<TFMTrack> ParseTopTracks(const QByteArray& xml, const QString& artist) {
    pugi::xml_document doc;
    LoadFMDocument(doc, xml);
    QList<TFMTrack> tracks;
    ForEachInRun(doc.document_element().child("toptracks"), "track", [&](const pugi::xml_node& node) {
        TFMTrack track;
        // The listener text is turned into a number by IntegerValue.
        track.Listeners = IntegerValue(ChildText(node, "listeners"));
        track.Title = ChildText(node, "name");
        track.Artist = artist;
        tracks << track;
    });
    return tracks;
}

} // namespace sonaris
