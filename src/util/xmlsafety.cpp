/*
 * Wraps libxml2 for the weather reader: one function parses bytes into a tree with network access
 * off and error output silenced, the other reads an attribute's value from its child nodes.
 */
#include "util/xmlsafety.h"

#include <climits>
#include <libxml/parser.h>
#include <mutex>

xmlDoc* ReadXmlSafely(const QByteArray& bytes)
{
    // Parser setup runs once per process, even when several threads parse at the same moment.
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });
    // xmlReadMemory takes an int length, so larger buffers are refused rather than cut short.
    if (bytes.isEmpty() || bytes.size() > INT_MAX)
        return nullptr;
    return xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, nullptr,
                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
}

QString XmlAttributeText(const xmlNode* element, const char* name)
{
    if (!element || element->type != XML_ELEMENT_NODE)
        return {};
    for (const xmlAttr* attribute = element->properties; attribute; attribute = attribute->next) {
        if (attribute->ns || !xmlStrEqual(attribute->name, BAD_CAST name))
            continue;
        QByteArray value;
        // Text pieces are joined in order, and an entity reference node comes back as its "&name;"
        // text.
        for (const xmlNode* part = attribute->children; part; part = part->next) {
            if (part->type == XML_TEXT_NODE && part->content)
                value += reinterpret_cast<const char*>(part->content);
            else if (part->type == XML_ENTITY_REF_NODE)
                value += '&' + QByteArray(reinterpret_cast<const char*>(part->name)) + ';';
        }
        return QString::fromUtf8(value);
    }
    return {};
}
