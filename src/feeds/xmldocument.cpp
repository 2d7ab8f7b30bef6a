#include "feeds/xmldocument.h"

#include "feeds/feederrors.h"
#include "util/xmlmemoryreader.h"

#include <QString>

#include <libxml/parser.h>
#include <libxml/xmlerror.h>

#include <memory>
#include <mutex>

namespace {
// NONET: never fetch anything. No NOENT (entity substitution), no DTDLOAD/DTDATTR/DTDVALID
// (external DTDs), no HUGE (keeps the 10 MB text-node and entity-amplification limits).
constexpr int ParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

struct TContextDeleter
{
    void operator()(xmlParserCtxtPtr context) const { xmlFreeParserCtxt(context); }
};

void IgnoreGenericError(void*, const char*, ...)
{
}

// The encoding layer reports through libxml2's per-thread generic handler even with
// XML_PARSE_NOERROR; keep it off stderr while this thread parses a feed.
class TQuietGenericErrors
{
public:
    TQuietGenericErrors() : FHandler(xmlGenericError), FContext(xmlGenericErrorContext)
    {
        xmlSetGenericErrorFunc(nullptr, IgnoreGenericError);
    }
    ~TQuietGenericErrors() { xmlSetGenericErrorFunc(FContext, FHandler); }
    TQuietGenericErrors(const TQuietGenericErrors&) = delete;
    TQuietGenericErrors& operator=(const TQuietGenericErrors&) = delete;

private:
    xmlGenericErrorFunc FHandler;
    void* FContext;
};

QString ErrorText(const xmlError* error)
{
    if (!error || !error->message)
        return QStringLiteral("XML document could not be read");
    const QString message = QString::fromUtf8(error->message).trimmed();
    if (error->line > 0)
        return QStringLiteral("XML error at line %1: %2").arg(error->line).arg(message);
    return QStringLiteral("XML error: %1").arg(message);
}
} // namespace

TXmlDocument::~TXmlDocument()
{
    Clear();
}

void TXmlDocument::Clear()
{
    if (FDocument)
        xmlFreeDoc(FDocument);
    FDocument = nullptr;
}

void TXmlDocument::Load(const QByteArray& data)
{
    Clear();
    if (data.size() > MaxFeedDocumentBytes)
        throw EXMLReaderError(
            QStringLiteral("XML document is larger than %1 bytes").arg(MaxFeedDocumentBytes));
    // libxml2 wants one initialisation before threads parse concurrently.
    static std::once_flag initialised;
    std::call_once(initialised, [] { xmlInitParser(); });

    const TQuietGenericErrors quiet;
    std::unique_ptr<xmlParserCtxt, TContextDeleter> context(xmlNewParserCtxt());
    if (!context)
        throw EXMLReaderError(QStringLiteral("XML reader could not be created"));
    // Read in pieces, as from a file: libxml2's memory reader copies the whole document into a
    // buffer of its own first, megabytes of fresh memory for a large feed.
    TXmlMemoryReader reader{data.constData(), data.constData() + data.size()};
    xmlDocPtr document =
        xmlCtxtReadIO(context.get(), TXmlMemoryReader::Read, nullptr, &reader, nullptr, nullptr, ParseOptions);
    // A parse stopped by a resource limit may still hand back a partial tree: refuse it too.
    const bool failed = !document || !context->wellFormed || context->errNo == XML_ERR_NO_MEMORY ||
                        !xmlDocGetRootElement(document);
    if (failed) {
        if (document)
            xmlFreeDoc(document);
        throw EXMLReaderError(ErrorText(xmlCtxtGetLastError(context.get())));
    }
    FDocument = document;
    FEntityBudget = MaxEntityExpansionChars;
    FDocument->_private = &FEntityBudget;
}

qsizetype* EntityBudget(const xmlNode* node)
{
    return node && node->doc ? static_cast<qsizetype*>(node->doc->_private) : nullptr;
}

xmlNodePtr TXmlDocument::Root() const
{
    return FDocument ? xmlDocGetRootElement(FDocument) : nullptr;
}
