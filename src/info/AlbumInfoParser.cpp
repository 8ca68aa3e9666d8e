/*
 * Reads the newer service's album answer into its numeric album id and picture list; missing
 * elements read as empty.
 */
#include "info/FMParsers.h"
#include "info/FMXml.h"

namespace sonaris {

TFMAlbumInfo ParseAlbumInfo(const QByteArray& xml) {
    pugi::xml_document doc;
    LoadFMDocument(doc, xml);
    const pugi::xml_node album = doc.document_element().child("album");
    return {IntegerValue(ChildText(album, "id")), ReadImages(album)};
}

} // namespace sonaris
