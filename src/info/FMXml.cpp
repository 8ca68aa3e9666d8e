/*
 * Loads service answers with pugixml and reads text, picture lists and integers from them, turning
 * unreadable input into EFMError.
 */
#include "info/FMXml.h"

#include "core/TextCutting.h"

namespace sonaris {

void LoadFMDocument(pugi::xml_document& doc, const QByteArray& bytes) {
    const pugi::xml_parse_result result = doc.load_buffer(
        bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_default, pugi::encoding_utf8);
    // A parse that yields no root element is rejected as well.
    if (!result || !doc.document_element())
        throw EFMError(QStringLiteral("Ответ сервиса музыкальной информации не читается: %1")
                           .arg(QString::fromUtf8(result.description())));
}

QString NodeText(const pugi::xml_node& node) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
        return QString::fromUtf8(node.value());
    // Example: <a>x<b>y</b>z</a> gives "xyz"; an empty node has no first child and gives empty
    // text.
    QByteArray text;
    for (pugi::xml_node n = node.first_child(); n;) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata)
            text += n.value();
        // Depth first without recursion, so deep nesting costs no stack.
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        // Climbs until an ancestor has a next sibling, stopping at node so the walk never leaves
        // its subtree.
        while (n && n != node && !n.next_sibling())
            n = n.parent();
        if (!n || n == node)
            break;
        n = n.next_sibling();
    }
    return QString::fromUtf8(text);
}

QString ChildText(const pugi::xml_node& node, const char* name) {
    return NodeText(node.child(name));
}

QStringList ReadImages(const pugi::xml_node& node) {
    QStringList images;
    ForEachInRun(node, "image", [&](const pugi::xml_node& image) {
        images << RemoveChars(NodeText(image), QStringLiteral("<>")).trimmed();
    });
    return images;
}

int IntegerValue(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    bool ok = false;
    // toInt fails for non-digits and for values outside int: " 42 " gives 42, "4x" throws.
    const int value = trimmed.toInt(&ok);
    if (!ok)
        throw EFMError(
            QStringLiteral("Не число в ответе сервиса музыкальной информации: \"%1\"").arg(trimmed));
    return value;
}

} // namespace sonaris
