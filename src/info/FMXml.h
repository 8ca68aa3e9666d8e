#pragma once

#include "core/Errors.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <pugixml.hpp>

namespace sonaris {

// An answer of the music-information service that cannot be read.
class EFMError : public ESonarisError {
public:
    using ESonarisError::ESonarisError;
};

// Reads an answer (UTF-8) into doc; throws EFMError when it is not XML.
// Asking an element for a child it lacks gives an empty node, whose text is
// empty and which has no children: the readers rely on that.
void LoadFMDocument(pugi::xml_document& doc, const QByteArray& bytes);

// All the text inside an element, its descendants' included, in order.
QString NodeText(const pugi::xml_node& node);
// The text of the child of that name.
QString ChildText(const pugi::xml_node& node, const char* name);

// Calls f for the first child named `name` and each following sibling, for
// as long as the siblings are elements of that name.
template <class F> void ForEachInRun(const pugi::xml_node& parent, const char* name, F&& f) {
    for (pugi::xml_node n = parent.child(name);
         n && n.type() == pugi::node_element && std::string_view(n.name()) == std::string_view(name);
         n = n.next_sibling())
        f(n);
}

// The "image" run under node: each text without "<" and ">", trimmed.
QStringList ReadImages(const pugi::xml_node& node);

// A count or id: empty text is 0; anything else that is not a whole number
// throws EFMError.
int IntegerValue(const QString& text);

} // namespace sonaris
