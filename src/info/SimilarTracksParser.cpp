/*
 * Turns a similar-tracks answer into "artist=title" lines, one for each track node in the run,
 * kept in answer order.
 */
#include "info/FMParsers.h"
#include "info/FMXml.h"

namespace sonaris {

QStringList ParseSimilarTracks(const QByteArray& xml) {
    pugi::xml_document doc;
    LoadFMDocument(doc, xml);
    QStringList lines;
    ForEachInRun(doc.document_element().child("similartracks"), "track", [&](const pugi::xml_node& node) {
        // The artist's name sits one level deeper, under artist/name, while the title is the
        // track's own name child.
        lines << NodeText(node.child("artist").child("name")) + QLatin1Char('=') + ChildText(node, "name");
    });
    return lines;
}

} // namespace sonaris
