#include "books/fb2xml.h"

#include "books/fb2bookformaterror.h"
#include "util/xmlmemoryreader.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <climits>
#include <cstring>
#include <mutex>

namespace fb2 {
namespace {

// Element nesting allowed in a book. Real books nest a few dozen levels; the limit keeps the
// recursive model building far from the end of any thread's stack.
constexpr int MaxDepth = 1024;

struct TParserCtxtFree
{
    void operator()(xmlParserCtxt* ctxt) const { xmlFreeParserCtxt(ctxt); }
};

struct TParseState
{
    bool EntityDeclared = false;
    bool TooDeep = false;
    int Depth = 0;
    startElementNsSAX2Func StartElement = nullptr;
    endElementNsSAX2Func EndElement = nullptr;
};

TParseState& StateOf(void* ctx)
{
    return *static_cast<TParseState*>(static_cast<xmlParserCtxt*>(ctx)->_private);
}

// The tree builder's element callbacks, counting the depth and stopping the parse as soon as
// a book nests too deep.
void StartElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri,
                  int nbNamespaces, const xmlChar** namespaces, int nbAttributes, int nbDefaulted,
                  const xmlChar** attributes)
{
    TParseState& state = StateOf(ctx);
    if (++state.Depth > MaxDepth) {
        state.TooDeep = true;
        xmlStopParser(static_cast<xmlParserCtxt*>(ctx));
        return;
    }
    state.StartElement(ctx, localname, prefix, uri, nbNamespaces, namespaces, nbAttributes, nbDefaulted,
                       attributes);
}

void EndElement(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri)
{
    TParseState& state = StateOf(ctx);
    --state.Depth;
    state.EndElement(ctx, localname, prefix, uri);
}

// Books never declare entities; refusing them shuts out entity expansion attacks while the
// huge-document option lifts libxml2's own size limits for big embedded images.
void RefuseEntityDecl(void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    auto* ctxt = static_cast<xmlParserCtxt*>(ctx);
    StateOf(ctxt).EntityDeclared = true;
    xmlStopParser(ctxt);
}

void RefuseUnparsedEntityDecl(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*, const xmlChar*)
{
    RefuseEntityDecl(ctx, nullptr, 0, nullptr, nullptr, nullptr);
}

// Errors are collected from the context, never printed.
void IgnoreError(void*, xmlErrorPtr)
{
}

void InitParserOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

QString ErrorText(xmlParserCtxt* ctxt, const TParseState& state)
{
    if (state.EntityDeclared)
        return QStringLiteral("XML entity declarations are not allowed in a book");
    if (state.TooDeep)
        return QStringLiteral("The book nests elements more than %1 levels deep").arg(MaxDepth);
    const xmlError* error = xmlCtxtGetLastError(ctxt);
    if (error == nullptr || error->message == nullptr)
        return QStringLiteral("Malformed XML");
    return QStringLiteral("XML error at line %1: %2")
        .arg(error->line)
        .arg(QString::fromUtf8(error->message).trimmed());
}

void AppendText(const xmlNode* node, QByteArray& text)
{
    if ((node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) && node->content != nullptr)
        text.append(reinterpret_cast<const char*>(node->content));
}

bool LocalNameIs(const xmlChar* qualified, const char* localName)
{
    const char* name = reinterpret_cast<const char*>(qualified);
    // An undeclared prefix leaves the whole "l:href" in the name.
    if (const char* colon = strrchr(name, ':'))
        name = colon + 1;
    return strcmp(name, localName) == 0;
}

} // namespace

TXmlDocPtr ParseXml(const QByteArray& data, const QByteArray& encoding)
{
    InitParserOnce();
    if (data.isEmpty())
        throw EFB2BookFormatError(QStringLiteral("The book is empty"));
    if (data.size() > INT_MAX)
        throw EFB2BookFormatError(QStringLiteral("The book is too large"));
    std::unique_ptr<xmlParserCtxt, TParserCtxtFree> ctxt(xmlNewParserCtxt());
    if (!ctxt)
        throw EFB2BookFormatError(QStringLiteral("Cannot create the XML parser"));
    // The reader pulls the bytes in small pieces, as from a file: libxml2's memory parsers copy
    // the whole book into a buffer of their own first, megabytes of fresh memory per book.
    TXmlMemoryReader reader{data.constData(), data.constData() + data.size()};
    xmlParserInputBuffer* buffer =
        xmlParserInputBufferCreateIO(TXmlMemoryReader::Read, nullptr, &reader, XML_CHAR_ENCODING_NONE);
    if (buffer == nullptr)
        throw EFB2BookFormatError(QStringLiteral("Cannot create the XML parser"));
    xmlParserInput* input = xmlNewIOInputStream(ctxt.get(), buffer, XML_CHAR_ENCODING_NONE);
    if (input == nullptr) {
        xmlFreeParserInputBuffer(buffer);
        throw EFB2BookFormatError(QStringLiteral("Cannot create the XML parser"));
    }
    inputPush(ctxt.get(), input);
    TParseState state;
    ctxt->_private = &state;
    // No XML_PARSE_NOENT (no entity substitution) and no XML_PARSE_DTDLOAD.
    xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NONET | XML_PARSE_HUGE | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    ctxt->sax->entityDecl = RefuseEntityDecl;
    ctxt->sax->unparsedEntityDecl = RefuseUnparsedEntityDecl;
    ctxt->sax->serror = IgnoreError;
    state.StartElement = ctxt->sax->startElementNs;
    state.EndElement = ctxt->sax->endElementNs;
    ctxt->sax->startElementNs = StartElement;
    ctxt->sax->endElementNs = EndElement;
    if (!encoding.isEmpty()) {
        xmlCharEncodingHandler* handler = xmlFindCharEncodingHandler(encoding.constData());
        if (handler == nullptr)
            throw EFB2BookFormatError(
                QStringLiteral("Unknown encoding %1").arg(QString::fromLatin1(encoding)));
        xmlSwitchToEncoding(ctxt.get(), handler);
    }
    const int result = xmlParseDocument(ctxt.get());
    TXmlDocPtr doc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
    if (result != 0 || !ctxt->wellFormed || state.EntityDeclared || state.TooDeep || !doc)
        throw EFB2BookFormatError(ErrorText(ctxt.get(), state));
    return doc;
}

bool IsElement(const xmlNode* node, const char* name)
{
    if (node == nullptr || node->type != XML_ELEMENT_NODE)
        return false;
    // ASCII letters compared without case, as xmlStrcasecmp does, but inline: the model
    // reader asks this of every child of every section.
    const auto folded = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : int(c); };
    const auto* a = node->name;
    const auto* b = reinterpret_cast<const unsigned char*>(name);
    for (;; ++a, ++b) {
        if (folded(*a) != folded(*b))
            return false;
        if (*a == 0)
            return true;
    }
}

xmlNode* FirstChild(const xmlNode* parent, const char* name)
{
    for (xmlNode* child = parent->children; child != nullptr; child = child->next)
        if (IsElement(child, name))
            return child;
    return nullptr;
}

QList<xmlNode*> Children(const xmlNode* parent, const char* name)
{
    QList<xmlNode*> children;
    for (xmlNode* child = parent->children; child != nullptr; child = child->next)
        if (IsElement(child, name))
            children.append(child);
    return children;
}

QByteArray TextUtf8(const xmlNode* node)
{
    QByteArray text;
    AppendText(node, text);
    // Walk the subtree without recursion; only elements are entered (an entity reference's
    // children belong to the entity, not to this document).
    const xmlNode* current = node->type == XML_ELEMENT_NODE ? node->children : nullptr;
    while (current != nullptr) {
        AppendText(current, text);
        if (current->type == XML_ELEMENT_NODE && current->children != nullptr) {
            current = current->children;
            continue;
        }
        while (current != node && current->next == nullptr)
            current = current->parent;
        if (current == node)
            break;
        current = current->next;
    }
    return text;
}

QString Text(const xmlNode* node)
{
    return QString::fromUtf8(TextUtf8(node));
}

QString ValueOf(const xmlNode* parent, const char* name)
{
    const xmlNode* child = FirstChild(parent, name);
    return child != nullptr ? Text(child) : QString();
}

QString Attribute(const xmlNode* node, const char* localName)
{
    for (const xmlAttr* attribute = node->properties; attribute != nullptr; attribute = attribute->next) {
        if (!LocalNameIs(attribute->name, localName))
            continue;
        QByteArray value;
        for (const xmlNode* child = attribute->children; child != nullptr; child = child->next)
            AppendText(child, value);
        return QString::fromUtf8(value);
    }
    return QString();
}

} // namespace fb2
