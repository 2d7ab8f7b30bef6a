/*
 * Detects a feed's format from its root element and hands the loaded document to the matching
 * parser. ParseStream and ParseBytes load the document, then call ParseDocument, which resets the
 * channel and items, sets XMLType, reads the version and runs a parser that exists only for that
 * one call.
 */
#include "feeds/simplerss.h"

#include "feeds/feederrors.h"
#include "feeds/simpleparseratom.h"
#include "feeds/simpleparseritunes.h"
#include "feeds/simpleparserrdf.h"
#include "feeds/simpleparserrss.h"
#include "feeds/xmlreading.h"

#include <QIODevice>

#include <cstring>
#include <memory>

namespace {
// The root declares the "itunes" prefix, or carries an attribute of that name.
bool HasITunesAttribute(const xmlNode* root)
{
    // Only the root's own namespace declarations are searched, and the prefix match is
    // case-sensitive.
    for (const xmlNs* ns = root->nsDef; ns; ns = ns->next)
        if (ns->prefix && std::strcmp(reinterpret_cast<const char*>(ns->prefix), "itunes") == 0)
            return true;
    return AttributeValue(root, "itunes").has_value();
}

std::unique_ptr<TSimpleParserBase> ParserFor(TXMLType type, TSimpleRSS& owner)
{
    switch (type) {
    case TXMLType::xtRDF:
        return std::make_unique<TSimpleParserRDF>(owner);
    case TXMLType::xtAtom:
        return std::make_unique<TSimpleParserAtom>(owner);
    case TXMLType::xtiTunes:
        return std::make_unique<TSimpleParseriTunes>(owner);
    case TXMLType::xtRSS:
        break;
    }
    // xtRSS, and any value outside the enum, gets the plain RSS parser.
    return std::make_unique<TSimpleParserRSS>(owner);
}
} // namespace

TSimpleRSS::TSimpleRSS() = default;

QString TSimpleRSS::SimpleRSSVersion()
{
    return QStringLiteral(PLOXA_VERSION);
}

void TSimpleRSS::ParseStream(QIODevice& stream)
{
    // One byte past the limit is read, so an oversized stream reaches Load larger than
    // MaxFeedDocumentBytes and is refused rather than parsed cut short.
    const QByteArray data = stream.read(MaxFeedDocumentBytes + 1);
    ParseBytes(data);
}

void TSimpleRSS::ParseBytes(const QByteArray& data)
{
    FXMLFile.Load(data);
    ParseDocument();
}

void TSimpleRSS::ParseDocument()
{
    // These are cleared before the root is checked, so a failed parse leaves none of the previous
    // feed's channel or items behind.
    Channel = TRSSChannel();
    Items.Clear();
    const xmlNode* root = FXMLFile.Root();
    if (!root)
        throw EXMLReaderError(QStringLiteral("XML document is empty"));

    const QString rootName = QualifiedName(root);
    // Names compare in lower case, so "RSS" and "rss" both match; the error message keeps the
    // original spelling, cut to 200 characters.
    const QString name = rootName.toLower();
    if (name == QLatin1String("rdf:rdf"))
        XMLType = TXMLType::xtRDF;
    else if (name == QLatin1String("rss"))
        XMLType = HasITunesAttribute(root) ? TXMLType::xtiTunes : TXMLType::xtRSS;
    else if (name == QLatin1String("feed"))
        XMLType = TXMLType::xtAtom;
    else
        throw ESimpleRSSException(QStringLiteral("unkown format: ") + rootName.left(200));

    if (const std::optional<QString> version = AttributeValue(root, "version"))
        Version = *version;

    ParserFor(XMLType, *this)->Parse();
    if (OnParseXML)
        OnParseXML();
}

QString XMLTypeText(TXMLType type)
{
    switch (type) {
    case TXMLType::xtRDF:
        return QStringLiteral("RDF");
    case TXMLType::xtAtom:
        return QStringLiteral("Atom");
    case TXMLType::xtiTunes:
        return QStringLiteral("iTunes");
    case TXMLType::xtRSS:
        break;
    }
    return QStringLiteral("RSS");
}
