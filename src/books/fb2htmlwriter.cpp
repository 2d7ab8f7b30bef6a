#include "books/fb2htmlwriter.h"

#include "books/fb2richmarkup.h"
#include "books/fb2xml.h"

#include <cstring>

namespace fb2 {
namespace {

struct TWrapping
{
    QByteArray Open;
    QByteArray Close;
};

// Names compare exactly here, unlike the description's lookups.
bool WrappingOf(const xmlNode* element, int level, TWrapping& wrapping)
{
    struct TFixed
    {
        const char* Name;
        const char* Open;
        const char* Close;
    };
    static const TFixed fixed[] = {
        {"emphasis", "<em>", "</em>"},
        {"p", "<p>", "</p>"},
        {"poem", "<i>", "</i>"},
        {"cite", "<cite>", "</cite>"},
        {"empty-line", "<br clear=\"all\">", ""},
        {"table", "<table>", "</table>"},
    };
    const char* name = reinterpret_cast<const char*>(element->name);
    for (const TFixed& entry : fixed) {
        if (strcmp(name, entry.Name) == 0) {
            wrapping.Open = QByteArray::fromRawData(entry.Open, qsizetype(strlen(entry.Open)));
            wrapping.Close = QByteArray::fromRawData(entry.Close, qsizetype(strlen(entry.Close)));
            return true;
        }
    }
    if (strcmp(name, "subtitle") == 0) {
        const QByteArray heading = QByteArray::number(HeadingLevel(level + 1));
        wrapping.Open = "<h" + heading + ">";
        wrapping.Close = "</h" + heading + ">";
        return true;
    }
    return RichMarkup(element, wrapping.Open, wrapping.Close);
}

void AppendEscaped(const xmlChar* content, QByteArray& html)
{
    if (content == nullptr)
        return;
    const char* text = reinterpret_cast<const char*>(content);
    const char* start = text;
    for (const char* p = text; *p != '\0'; ++p) {
        const char* entity = nullptr;
        switch (*p) {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '"':
            entity = "&quot;";
            break;
        default:
            continue;
        }
        html.append(start, p - start);
        html.append(entity);
        start = p + 1;
    }
    html.append(start);
}

bool IsText(const xmlNode* node)
{
    return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE;
}

// Opening tag of an element inside converted content; elements without a wrapping add
// nothing but their content.
void AppendOpen(const xmlNode* element, int level, QByteArray& html)
{
    TWrapping wrapping;
    if (WrappingOf(element, level, wrapping))
        html += wrapping.Open;
}

void AppendClose(const xmlNode* element, int level, QByteArray& html)
{
    TWrapping wrapping;
    if (WrappingOf(element, level, wrapping))
        html += wrapping.Close;
}

// The element and everything inside it, walked without recursion so that deep nesting
// cannot exhaust the stack.
void AppendElement(const xmlNode* element, int level, QByteArray& html)
{
    AppendOpen(element, level, html);
    const xmlNode* current = element->children;
    while (current != nullptr) {
        if (IsText(current)) {
            AppendEscaped(current->content, html);
        } else if (current->type == XML_ELEMENT_NODE) {
            AppendOpen(current, level, html);
            if (current->children != nullptr) {
                current = current->children;
                continue;
            }
            AppendClose(current, level, html);
        }
        while (current != element && current->next == nullptr) {
            current = current->parent;
            if (current != element)
                AppendClose(current, level, html);
        }
        if (current == element)
            break;
        current = current->next;
    }
    AppendClose(element, level, html);
}

} // namespace

int HeadingLevel(int level)
{
    return qBound(1, level, 6);
}

QString SectionContentHtml(const xmlNode* section, int level)
{
    QByteArray html;
    TWrapping wrapping;
    for (const xmlNode* child = section->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || !WrappingOf(child, level, wrapping) || IsInlineMarkup(child))
            continue;
        // A picture between paragraphs stands on a line of its own, centred.
        const bool picture = xmlStrcmp(child->name, reinterpret_cast<const xmlChar*>("image")) == 0;
        if (picture)
            html += "<p align=\"center\">";
        AppendElement(child, level, html);
        if (picture)
            html += "</p>";
    }
    return QString::fromUtf8(html);
}

QString ParagraphsHtml(const xmlNode* parent)
{
    QByteArray html;
    for (const xmlNode* paragraph : Children(parent, "p")) {
        html += "<p>";
        AppendEscaped(reinterpret_cast<const xmlChar*>(TextUtf8(paragraph).constData()), html);
        html += "</p>";
    }
    return QString::fromUtf8(html);
}

} // namespace fb2
