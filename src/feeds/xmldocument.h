#pragma once
// The XML reader under the feed parsers: libxml2 DOM with namespaces, hardened for documents
// from the network. No network access, no DTD loading, no entity substitution (entity
// references stay references and the reading rules resolve the harmless ones), libxml2's own
// limits on text nodes and entity amplification, and a cap on the document size.
#include <QByteArray>

#include <libxml/tree.h>

// Feeds larger than this are refused before parsing; real feeds stay far below it, and it
// bounds every text the parsers can produce (a 50 MB description is refused here).
constexpr qsizetype MaxFeedDocumentBytes = 32 * 1024 * 1024;

// Characters that entity references may add to one document's texts in all; references beyond
// it keep their "&name;" text, so a few bytes of references cannot turn into gigabytes.
constexpr qsizetype MaxEntityExpansionChars = 1024 * 1024;

// Owns one parsed document. Not copyable; any thread, one at a time.
class TXmlDocument
{
public:
    TXmlDocument() = default;
    ~TXmlDocument();
    TXmlDocument(const TXmlDocument&) = delete;
    TXmlDocument& operator=(const TXmlDocument&) = delete;

    // Replaces the document by the one in data. The encoding comes from the byte order mark or
    // the declaration (UTF-8 without either). Throws EXMLReaderError when the bytes are not a
    // well-formed document or are too large; the document is then empty.
    void Load(const QByteArray& data);
    void Clear();

    xmlDocPtr Document() const { return FDocument; }
    // The root element; null when nothing is loaded.
    xmlNodePtr Root() const;

private:
    xmlDocPtr FDocument = nullptr;
    // What entity references may still add; the document's _private points here.
    qsizetype FEntityBudget = 0;
};

// The remaining entity budget of the document a node belongs to; null for foreign documents.
qsizetype* EntityBudget(const xmlNode* node);
