#include "books/fb2htmlwriter.h"

#include "books/fb2richmarkup.h"
#include "books/fb2xml.h"

#include <cstring>
#include <string>
#include <vector>

namespace fb2 {
namespace {

struct TWrapping
{
    QByteArray Open;
    QByteArray Close;
};

// How an element turns into HTML: not at all (only its content), as one of a section's own
// blocks, or as rich markup (fb2richmarkup.h), some of which is inline only.
enum class EWrapping
{
    None,
    Block,
    Rich
};

// Names compare exactly here, unlike the description's lookups.
EWrapping WrappingOf(const xmlNode* element, int level, TWrapping& wrapping)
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
            return EWrapping::Block;
        }
    }
    if (strcmp(name, "subtitle") == 0) {
        const QByteArray heading = QByteArray::number(HeadingLevel(level + 1));
        wrapping.Open = "<h" + heading + ">";
        wrapping.Close = "</h" + heading + ">";
        return EWrapping::Block;
    }
    return RichMarkup(element, wrapping.Open, wrapping.Close) ? EWrapping::Rich : EWrapping::None;
}

void Append(const QByteArray& bytes, std::string& html)
{
    html.append(bytes.constData(), size_t(bytes.size()));
}

void AppendEscaped(const char* text, std::string& html)
{
    if (text == nullptr)
        return;
    // Runs without a character to escape are copied whole; strcspn finds their end.
    for (;;) {
        const size_t run = strcspn(text, "&<>\"");
        html.append(text, run);
        text += run;
        switch (*text) {
        case '&':
            html.append("&amp;");
            break;
        case '<':
            html.append("&lt;");
            break;
        case '>':
            html.append("&gt;");
            break;
        case '"':
            html.append("&quot;");
            break;
        default:
            return; // the end of the text
        }
        ++text;
    }
}

bool IsText(const xmlNode* node)
{
    return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE;
}

// The element, already known to wrap as wrapping, and everything inside it, walked without
// recursion so that deep nesting cannot exhaust the stack. closes holds the closing tags of
// the elements entered on the way down.
void AppendElement(const xmlNode* element, const TWrapping& wrapping, int level, std::string& html,
                   std::vector<QByteArray>& closes)
{
    Append(wrapping.Open, html);
    closes.clear();
    TWrapping inner;
    const xmlNode* current = element->children;
    while (current != nullptr) {
        if (IsText(current)) {
            AppendEscaped(reinterpret_cast<const char*>(current->content), html);
        } else if (current->type == XML_ELEMENT_NODE) {
            // Elements without a wrapping add nothing but their content.
            const bool wraps = WrappingOf(current, level, inner) != EWrapping::None;
            if (wraps)
                Append(inner.Open, html);
            if (current->children != nullptr) {
                closes.push_back(wraps ? inner.Close : QByteArray());
                current = current->children;
                continue;
            }
            if (wraps)
                Append(inner.Close, html);
        }
        while (current != element && current->next == nullptr) {
            current = current->parent;
            if (current != element) {
                Append(closes.back(), html);
                closes.pop_back();
            }
        }
        if (current == element)
            break;
        current = current->next;
    }
    Append(wrapping.Close, html);
}

} // namespace

TSectionHtml::TSectionHtml(int level) : Level(level)
{
}

void TSectionHtml::AddChild(const xmlNode* child)
{
    if (child->type != XML_ELEMENT_NODE)
        return;
    TWrapping wrapping;
    const EWrapping kind = WrappingOf(child, Level, wrapping);
    if (kind == EWrapping::None || (kind == EWrapping::Rich && IsInlineMarkup(child)))
        return;
    // A picture between paragraphs stands on a line of its own, centred.
    const bool picture = xmlStrcmp(child->name, reinterpret_cast<const xmlChar*>("image")) == 0;
    if (picture)
        Html.append("<p align=\"center\">");
    AppendElement(child, wrapping, Level, Html, Closes);
    if (picture)
        Html.append("</p>");
}

QString TSectionHtml::Take()
{
    const QString html = QString::fromUtf8(Html.data(), qsizetype(Html.size()));
    Html.clear();
    return html;
}

int HeadingLevel(int level)
{
    return qBound(1, level, 6);
}

QString ParagraphsHtml(const xmlNode* parent)
{
    std::string html;
    for (const xmlNode* paragraph : Children(parent, "p")) {
        html += "<p>";
        AppendEscaped(TextUtf8(paragraph).constData(), html);
        html += "</p>";
    }
    return QString::fromUtf8(html.data(), qsizetype(html.size()));
}

} // namespace fb2
