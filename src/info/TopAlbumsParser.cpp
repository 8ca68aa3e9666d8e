/*
 * Builds the artist's album list from a top-albums answer, tagging each album with the artist the
 * caller asked about rather than with a name read from the answer.
 */
#include "info/FMParsers.h"
#include "info/FMXml.h"

namespace sonaris {

QList<TFMAlbum> ParseTopAlbums(const QByteArray& xml, const QString& artist) {
    pugi::xml_document doc;
    LoadFMDocument(doc, xml);
    QList<TFMAlbum> albums;
    ForEachInRun(doc.document_element().child("topalbums"), "album", [&](const pugi::xml_node& node) {
        TFMAlbum album;
        album.Artist = artist;
        album.Name = ChildText(node, "name");
        album.Url = ChildText(node, "url");
        album.Mbid = ChildText(node, "mbid");
        // ReadImages alone decides whether the album is kept by the check below.
        album.Images = ReadImages(node);
        // An album without a picture is not listed.
        if (!album.Images.isEmpty())
            albums << album;
    });
    return albums;
}

} // namespace sonaris
