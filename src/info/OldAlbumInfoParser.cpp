/*
 * Parses the older album answer into the three cover pictures and the title attribute of each
 * track node in the tracks run.
 */
#include "info/FMParsers.h"
#include "info/FMXml.h"

namespace sonaris {

TFMOldAlbumInfo ParseOldAlbumInfo(const QByteArray& xml) {
    pugi::xml_document doc;
    LoadFMDocument(doc, xml);
    const pugi::xml_node root = doc.document_element();
    const pugi::xml_node cover = root.child("coverart");
    TFMOldAlbumInfo info;
    // The list always has three entries in this order, whatever the answer holds.
    info.Images = {ChildText(cover, "small"), ChildText(cover, "medium"), ChildText(cover, "large")};
    ForEachInRun(root.child("tracks"), "track", [&](const pugi::xml_node& node) {
        info.Titles << QString::fromUtf8(node.attribute("title").value());
    });
    return info;
}

} // namespace sonaris
