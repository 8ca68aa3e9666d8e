/*
 * Reads an artist answer: the artist's name and pictures, the similar artists in document order,
 * and the biography as plain text.
 */
#include "core/TextCutting.h"
#include "info/FMParsers.h"
#include "info/FMXml.h"

namespace sonaris {
namespace {

TFMArtistNode ReadArtistNode(const pugi::xml_node& node) {
    return {ChildText(node, "name"), ReadImages(node)};
}

QString WithoutTags(QString text) {
    // Loops until DeleteSpan returns false, so each "<...>" span is taken out in turn.
    while (DeleteSpan(text, QStringLiteral("<"), QStringLiteral(">"))) {
    }
    return text;
}

} // namespace

std::optional<TFMArtistInfo> ParseArtistInfo(const QByteArray& xml) {
    pugi::xml_document doc;
    LoadFMDocument(doc, xml);
    const pugi::xml_node artist = doc.document_element().child("artist");
    TFMArtistInfo info;
    info.Artist = ReadArtistNode(artist);
    // An error answer has no artist element, so the name reads empty.
    if (info.Artist.Name.isEmpty())
        return std::nullopt;
    for (pugi::xml_node similar : artist.child("similar").children())
        if (similar.type() == pugi::node_element)
            info.Similar.push_back(ReadArtistNode(similar));
    // Entities are decoded before tags are stripped, so markup written as entities is removed too.
    info.BioContent = WithoutTags(DecodeHtmlEntities(NodeText(artist.child("bio").child("content"))));
    return info;
}

} // namespace sonaris
