#pragma once
// Internal to the book parser: libxml2 access. The parse never touches the network, never
// loads a DTD and refuses entity declarations; the lookups follow FictionBook's rules (child
// elements by local name ignoring case, direct children only).
#include <QByteArray>
#include <QList>
#include <QString>

#include <libxml/tree.h>

#include <memory>

namespace fb2 {

struct TXmlDocFree
{
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using TXmlDocPtr = std::unique_ptr<xmlDoc, TXmlDocFree>;

// Parses a whole book. encoding: an iconv name imposed on the bytes, or empty to follow the
// document. Raises EFB2BookFormatError with the reader's message on malformed XML.
TXmlDocPtr ParseXml(const QByteArray& data, const QByteArray& encoding);

// An element whose local name equals name, ignoring case.
bool IsElement(const xmlNode* node, const char* name);
// The first child element named name, or nullptr.
xmlNode* FirstChild(const xmlNode* parent, const char* name);
// Every child element named name, in order.
QList<xmlNode*> Children(const xmlNode* parent, const char* name);
// All text below node in document order, as UTF-8.
QByteArray TextUtf8(const xmlNode* node);
QString Text(const xmlNode* node);
// The text of the first child element named name; empty when there is none.
QString ValueOf(const xmlNode* parent, const char* name);
// The attribute whose local name is localName, whatever its prefix ("l:href",
// "xlink:href"); empty when missing.
QString Attribute(const xmlNode* node, const char* localName);

} // namespace fb2
