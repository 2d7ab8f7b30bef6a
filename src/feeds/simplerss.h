#pragma once
// TSimpleRSS: one downloaded feed, parsed into a channel and its items.
//
// Contract: create one per feed document, parse, read, destroy. An instance is used by one
// thread at a time (the feed refresh runs it on a download worker); separate instances may
// parse concurrently. Parse failures throw ESimpleRSSException (format, required elements),
// EXMLReaderError (malformed or oversized XML, an element that should hold one text) or
// EConvertError (a number that is not one); Channel and Items are then partly filled and the
// caller discards the instance.
#include "feeds/rsschannel.h"
#include "feeds/rssitem.h"
#include "feeds/xmldocument.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

enum class TXMLType
{
    xtRDF,
    xtRSS,
    xtAtom,
    xtiTunes
};

class TSimpleRSS
{
public:
    TSimpleRSS();

    // Replaced by fresh values at the start of each parse.
    TRSSChannel Channel;
    TRSSItems Items;
    // The root's "version" attribute when present, else "2.0".
    QString Version = QStringLiteral("2.0");
    TXMLType XMLType = TXMLType::xtRSS;

    // Called after every successful parse, on the parsing thread.
    std::function<void()> OnParseXML;

    static QString SimpleRSSVersion();

    // Reads the whole stream (at most MaxFeedDocumentBytes), loads it as XML and parses it.
    void ParseStream(QIODevice& stream);
    // The same for bytes already in memory.
    void ParseBytes(const QByteArray& data);
    // The parse step alone on the loaded document.
    void ParseDocument();

    const TXmlDocument& XMLFile() const { return FXMLFile; }

private:
    TXmlDocument FXMLFile;
};

// The format's name for diagnostics: "RDF", "RSS", "Atom" or "iTunes".
QString XMLTypeText(TXMLType type);
