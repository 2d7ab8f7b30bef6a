/*
 * Applies the feed reading rules to libxml2 trees without building a DOM of its own. ChildNodes
 * merges neighbouring text and entity-reference nodes into one text, keeps each CDATA section and
 * element as its own entry, and drops blank texts when more than one entry remains. ElementValue,
 * FirstChildValue and OnlyChildElement read through it, and SimpleValue serves as a shortcut for
 * the usual empty or single-text element. Entity references go through EntityText, which draws on
 * the budget TXmlDocument attaches to its document, so every read of a reference spends budget
 * again. Name matching compares prefix and local name in place, without building the qualified
 * string.
 */
#include "feeds/xmlreading.h"

#include "feeds/feederrors.h"
#include "feeds/xmldocument.h"

#include <libxml/entities.h>

#include <cstring>
#include <vector>

namespace {
const char* Chars(const xmlChar* text)
{
    return reinterpret_cast<const char*>(text);
}

QString FromXml(const xmlChar* text)
{
    return text ? QString::fromUtf8(Chars(text)) : QString();
}

// Only the four XML whitespace characters count as blank; any other space character makes the text
// non-blank.
bool IsBlank(const QString& text)
{
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\r') &&
            c != QLatin1Char('\n'))
            return false;
    return true;
}

// Entity references are never expanded recursively: a declared internal entity whose
// replacement is plain text stands for that text while the document's entity budget lasts;
// everything else (external, undeclared, nested or markup-bearing entities) keeps its
// reference text. This keeps billion-laughs style documents linear and never reads files.
QString EntityText(const xmlNode* reference)
{
    const xmlEntity* entity = reference->doc ? xmlGetDocEntity(reference->doc, reference->name) : nullptr;
    qsizetype* budget = EntityBudget(reference);
    if (entity && budget && entity->etype == XML_INTERNAL_GENERAL_ENTITY && entity->content) {
        const char* content = Chars(entity->content);
        // The length is counted in UTF-8 bytes, and each reference spends it again: a 10-byte
        // entity referenced three times uses 30 of the budget.
        const qsizetype length = qsizetype(std::strlen(content));
        if (!std::strpbrk(content, "&<") && length <= *budget) {
            *budget -= length;
            return QString::fromUtf8(content, length);
        }
    }
    // Kept references come out as "&name;", so the reader still sees the original spelling.
    return QLatin1Char('&') + FromXml(reference->name) + QLatin1Char(';');
}

// One child as the reading rules see it: an element, or a text (a text run or a CDATA section).
struct TChildNode
{
    const xmlNode* Element = nullptr;
    QString Text;
    // Only text runs can be blank; a whitespace-only CDATA section is never dropped.
    bool BlankText = false;
};

std::vector<TChildNode> ChildNodes(const xmlNode* element)
{
    std::vector<TChildNode> nodes;
    QString run;
    bool inRun = false;
    // Closes the current text run; a run always ends at a CDATA section, an element or the end of
    // the children.
    auto flush = [&] {
        if (inRun)
            nodes.push_back({nullptr, run, IsBlank(run)});
        run.clear();
        inRun = false;
    };
    for (const xmlNode* child = element ? element->children : nullptr; child; child = child->next) {
        switch (child->type) {
        case XML_TEXT_NODE:
            run += FromXml(child->content);
            inRun = true;
            break;
        case XML_ENTITY_REF_NODE:
            run += EntityText(child);
            inRun = true;
            break;
        case XML_CDATA_SECTION_NODE:
            flush();
            nodes.push_back({nullptr, FromXml(child->content), false});
            break;
        case XML_ELEMENT_NODE:
            flush();
            nodes.push_back({child, QString(), false});
            break;
        default:
            // Comments and processing instructions are not content.
            break;
        }
    }
    flush();
    // A lone blank run is kept, so whitespace alone still counts as one text child. For example,
    // "<a> <b/> </a>" gives [blank, b, blank], which becomes [b].
    if (nodes.size() > 1)
        std::erase_if(nodes, [](const TChildNode& node) { return node.BlankText; });
    return nodes;
}

QString AttributeText(const xmlAttr* attribute)
{
    QString text;
    for (const xmlNode* child = attribute->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE)
            text += FromXml(child->content);
        else if (child->type == XML_ENTITY_REF_NODE)
            text += EntityText(child);
    }
    return text;
}

// Example: prefix "dc", local "date" and name "dc:date" pass the first-letter check, match "dc"
// over 2 characters, find ':' at index 2, and then compare "date" with "date".
bool QualifiedNameEquals(const xmlChar* prefix, const xmlChar* local, const char* name)
{
    if (!local)
        return false;
    // Most names are told apart by their first letter; the call to strcmp costs more.
    if (!prefix)
        return local[0] == xmlChar(name[0]) && std::strcmp(Chars(local), name) == 0;
    if (prefix[0] != xmlChar(name[0]))
        return false;
    const size_t prefixLength = std::strlen(Chars(prefix));
    return std::strncmp(Chars(prefix), name, prefixLength) == 0 && name[prefixLength] == ':' &&
           std::strcmp(Chars(local), name + prefixLength + 1) == 0;
}

const xmlChar* PrefixOf(const xmlNode* node)
{
    return node->ns ? node->ns->prefix : nullptr;
}
} // namespace

QString QualifiedName(const xmlNode* node)
{
    const xmlChar* prefix = PrefixOf(node);
    return prefix ? FromXml(prefix) + QLatin1Char(':') + FromXml(node->name) : FromXml(node->name);
}

bool NameIs(const xmlNode* node, const char* name)
{
    return QualifiedNameEquals(PrefixOf(node), node->name, name);
}

// Unlike FirstExact, this also accepts a bare local name: "title" finds "<media:title>", while
// FirstExact needs "media:title".
const xmlNode* FindChild(const xmlNode* parent, const char* name)
{
    for (const xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE &&
            (NameIs(child, name) || std::strcmp(Chars(child->name), name) == 0))
            return child;
    return nullptr;
}

const xmlNode* FirstExact(const xmlNode* parent, const char* name)
{
    for (const xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE && NameIs(child, name))
            return child;
    return nullptr;
}

namespace {
bool IsBlankBytes(const xmlChar* text)
{
    for (const xmlChar* p = text; p && *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\r' && *p != '\n')
            return false;
    return true;
}

// The common shapes of a feed element: no child, or one text or CDATA child. nullopt when the
// element has another shape and the general rules must look at it.
std::optional<QString> SimpleValue(const xmlNode* element)
{
    // An element without children gives an empty string rather than nullopt, so callers never take
    // the general path for it.
    const xmlNode* child = element ? element->children : nullptr;
    if (!child)
        return QString();
    if (child->next || (child->type != XML_TEXT_NODE && child->type != XML_CDATA_SECTION_NODE))
        return std::nullopt;
    return FromXml(child->content);
}
} // namespace

QString ElementValue(const xmlNode* element)
{
    if (std::optional<QString> simple = SimpleValue(element))
        return *std::move(simple);
    std::vector<TChildNode> nodes = ChildNodes(element);
    if (nodes.empty())
        return QString();
    if (nodes.size() > 1 || nodes.front().Element)
        throw EXMLReaderError(QStringLiteral("Element does not contain a single text node"));
    return nodes.front().Text;
}

QString FirstChildValue(const xmlNode* element)
{
    if (std::optional<QString> simple = SimpleValue(element))
        return *std::move(simple);
    std::vector<TChildNode> nodes = ChildNodes(element);
    // Blank texts are dropped before the first entry is looked at: "<a> <b/>x</a>" gives [b, "x"],
    // whose first entry is an element, so the result is empty.
    if (nodes.empty() || nodes.front().Element)
        return QString();
    return nodes.front().Text;
}

std::optional<QString> AttributeValue(const xmlNode* element, const char* name)
{
    for (const xmlAttr* attribute = element ? element->properties : nullptr; attribute;
         attribute = attribute->next) {
        // Attributes are searched in document order; the first one whose qualified or local name
        // matches wins.
        const xmlChar* prefix = attribute->ns ? attribute->ns->prefix : nullptr;
        if (QualifiedNameEquals(prefix, attribute->name, name) ||
            std::strcmp(Chars(attribute->name), name) == 0)
            return AttributeText(attribute);
    }
    return std::nullopt;
}

bool HasAttributes(const xmlNode* element)
{
    return element && element->properties;
}

bool HasChildNodes(const xmlNode* element)
{
    return ChildNodeCount(element) > 0;
}

int ChildNodeCount(const xmlNode* element)
{
    // Counted on the raw nodes, the same way ChildNodes groups them, without building texts;
    // entity references need their replacement text and take the general path.
    int count = 0;
    // blankRuns lets the final count drop blank runs exactly as ChildNodes erases them:
    // "<a>\n<b/>\n</a>" counts 3 with 2 blank runs, giving 1.
    int blankRuns = 0;
    bool inRun = false;
    bool runBlank = true;
    const auto flush = [&] {
        if (inRun) {
            ++count;
            if (runBlank)
                ++blankRuns;
        }
        inRun = false;
        runBlank = true;
    };
    for (const xmlNode* child = element ? element->children : nullptr; child; child = child->next) {
        switch (child->type) {
        case XML_TEXT_NODE:
            runBlank = runBlank && IsBlankBytes(child->content);
            inRun = true;
            break;
        case XML_ENTITY_REF_NODE:
            return int(ChildNodes(element).size());
        case XML_CDATA_SECTION_NODE:
        case XML_ELEMENT_NODE:
            flush();
            ++count;
            break;
        default:
            break;
        }
    }
    flush();
    return count > 1 ? count - blankRuns : count;
}

const xmlNode* OnlyChildElement(const xmlNode* element)
{
    const std::vector<TChildNode> nodes = ChildNodes(element);
    // A single text child also gives null, because its Element is null.
    return nodes.size() == 1 ? nodes.front().Element : nullptr;
}

int IntegerValue(const QString& text)
{
    bool ok = false;
    // Empty text, a non-decimal text or a value outside the int range makes toInt fail.
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text.left(100)));
    return value;
}

int IntegerValue(const std::optional<QString>& text)
{
    // A missing value becomes an empty text and therefore throws.
    return IntegerValue(text.value_or(QString()));
}
