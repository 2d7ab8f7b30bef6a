#pragma once
// The reading rules the feed parsers apply to the DOM.
//
// Children are seen the way the feed formats expect: comments and processing instructions are
// skipped, a run of text and entity references counts as one text node (declared internal
// entities with plain text are resolved, anything else stays as "&name;"), each CDATA section
// is its own text node, and whitespace-only text between other nodes is dropped.
#include <QString>

#include <libxml/tree.h>

#include <optional>

// "prefix:local" as written, or the local name.
QString QualifiedName(const xmlNode* node);

// The element's qualified name as written equals name exactly.
bool NameIs(const xmlNode* node, const char* name);

// First child element whose qualified name or local name equals name; null when none.
const xmlNode* FindChild(const xmlNode* parent, const char* name);
inline bool Present(const xmlNode* parent, const char* name)
{
    return FindChild(parent, name) != nullptr;
}

// First child element whose qualified name equals name exactly; null when none.
const xmlNode* FirstExact(const xmlNode* parent, const char* name);

// The single text of an element; empty without children; throws EXMLReaderError ("Element does
// not contain a single text node") for several children or a child element.
QString ElementValue(const xmlNode* element);

// The text of the element's first child when that is text; empty otherwise. Tolerates markup
// after the first text chunk.
QString FirstChildValue(const xmlNode* element);

// The attribute with this qualified or local name; nullopt when missing.
std::optional<QString> AttributeValue(const xmlNode* element, const char* name);

bool HasAttributes(const xmlNode* element);
// At least one child as seen above (blank text alone counts when it is the only child).
bool HasChildNodes(const xmlNode* element);
// Number of children as seen above.
int ChildNodeCount(const xmlNode* element);
// The only child when the element has exactly one, null otherwise (also when it is text).
const xmlNode* OnlyChildElement(const xmlNode* element);

// Decimal 32-bit integer; surrounding blanks are allowed. Throws EConvertError otherwise.
int IntegerValue(const QString& text);
int IntegerValue(const std::optional<QString>& text);

// Calls visit(child) for every child element in document order.
template <typename F> void ForEachChildElement(const xmlNode* parent, F&& visit)
{
    for (const xmlNode* child = parent ? parent->children : nullptr; child; child = child->next)
        if (child->type == XML_ELEMENT_NODE)
            visit(child);
}
