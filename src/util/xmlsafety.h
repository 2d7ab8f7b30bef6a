#pragma once
// Parsing untrusted XML with libxml2 the one safe way: no network, no DTD loading, no entity
// substitution, silent on errors. Any thread.
#include <QByteArray>
#include <QString>
#include <libxml/tree.h>

// The parsed document, owned by the caller (xmlFreeDoc), or nullptr when the bytes are not
// well-formed XML or larger than libxml2 accepts.
xmlDoc* ReadXmlSafely(const QByteArray& bytes);

// The attribute's value as written in the document, or empty when the element lacks it.
// Character references and the predefined entities are decoded; references to other
// entities stay as "&name;" text, so a hostile document cannot make a value explode.
QString XmlAttributeText(const xmlNode* element, const char* name);
