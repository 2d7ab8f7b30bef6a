/*
 * Parses an OPML file through ReadXmlSafely and walks the element tree depth-first, collecting the
 * xmlUrl of each leaf outline. The parsed document is freed by the unique_ptr when
 * ReadOpmlFeedUrls returns, on every path.
 */
#include "util/opml.h"

#include "util/xmlsafety.h"

#include <QFile>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <memory>

namespace {
bool IsOutline(const xmlNode* node)
{
    return node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST "outline");
}

// Searches the whole subtree, not only direct children, so an outline whose outlines sit inside
// some other element still counts as a folder.
bool HasOutlineBelow(const xmlNode* node)
{
    for (const xmlNode* child = node->children; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        if (IsOutline(child) || HasOutlineBelow(child))
            return true;
    }
    return false;
}

void Collect(const xmlNode* node, QStringList& list)
{
    for (; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        // An outline with outlines below it gives no address but is still descended into, so
        // folders nested to any depth reach their feeds.
        if (IsOutline(node) && !HasOutlineBelow(node)) {
            const QString url = XmlAttributeText(node, "xmlUrl");
            // The duplicate check scans the whole list, entries the caller already held included;
            // the address is stored untrimmed.
            if (!url.trimmed().isEmpty() && !list.contains(url, Qt::CaseInsensitive))
                list << url;
        }
        Collect(node->children, list);
    }
}
} // namespace

int ReadOpmlFeedUrls(const QString& file, QStringList& list)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = in.readAll();
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(ReadXmlSafely(bytes), &xmlFreeDoc);
    if (!doc)
        return 0;
    Collect(xmlDocGetRootElement(doc.get()), list);
    return int(list.size());
}
