/*
 * Maps FictionBook inline, verse, table, link and image elements to the HTML tags that wrap their
 * content. RichMarkup first tries a fixed name table, then builds link and image tags from their
 * attributes. IsInlineMarkup names the elements that a section's HTML builder must not emit as
 * blocks of their own. Names compare exactly, case included.
 */
#include "books/fb2richmarkup.h"

#include "books/fb2xml.h"

#include <cstring>

namespace fb2 {
namespace {

// Attribute values go into double-quoted HTML attributes.
QByteArray AttributeHtml(const QString& value)
{
    // toHtmlEscaped escapes &, <, > and the double quote, so a value cannot end the attribute
    // early.
    return value.toHtmlEscaped().toUtf8();
}

} // namespace

bool IsInlineMarkup(const xmlNode* element)
{
    // "image" is absent, so a picture directly in a section becomes a centred block. "a" is
    // present, so a link standing directly in a section is dropped.
    static const char* const inline_[] = {
        "strong", "strikethrough", "sup", "sub", "code", "v", "text-author", "tr", "th", "td", "a", "stanza"};
    const char* name = reinterpret_cast<const char*>(element->name);
    for (const char* entry : inline_)
        if (strcmp(name, entry) == 0)
            return true;
    return false;
}

bool RichMarkup(const xmlNode* element, QByteArray& open, QByteArray& close)
{
    struct TFixed
    {
        const char* Name;
        const char* Open;
        const char* Close;
    };
    static const TFixed fixed[] = {
        {"strong", "<b>", "</b>"},
        {"strikethrough", "<s>", "</s>"},
        {"sup", "<sup>", "</sup>"},
        {"sub", "<sub>", "</sub>"},
        {"code", "<code>", "</code>"},
        {"stanza", "<p style=\"margin-left:2em\">", "</p>"},
        {"v", "", "<br>"},
        {"text-author", "<p align=\"right\"><i>", "</i></p>"},
        {"tr", "<tr>", "</tr>"},
        {"th", "<th>", "</th>"},
        {"td", "<td>", "</td>"},
    };
    const char* name = reinterpret_cast<const char*>(element->name);
    for (const TFixed& entry : fixed) {
        if (strcmp(name, entry.Name) == 0) {
            // "v" opens with nothing and closes with "<br>", so each verse line ends in a line
            // break.
            open = entry.Open;
            close = entry.Close;
            return true;
        }
    }
    // A link that does not start with "#" still returns true with empty tags: its text is kept,
    // the link is not.
    if (strcmp(name, "a") == 0) {
        const QString href = Attribute(element, "href");
        // Only links inside the book: a book never sends its reader to the network.
        if (!href.startsWith(QLatin1Char('#'))) {
            open.clear();
            close.clear();
            return true;
        }
        const bool note = Attribute(element, "type") == QLatin1String("note");
        // For example, <a l:href="#n1" type="note">1</a> becomes <a href="#n1"><sup>1</sup></a>.
        open = "<a href=\"" + AttributeHtml(href) + "\">" + (note ? "<sup>" : "");
        close = note ? "</sup></a>" : "</a>";
        return true;
    }
    if (strcmp(name, "image") == 0) {
        const QString href = Attribute(element, "href");
        open.clear();
        close.clear();
        // "#cover" gives <img src="#cover">. A bare "#" or any other href gives no tag, and the
        // image's content is still walked.
        if (href.startsWith(QLatin1Char('#')) && href.size() > 1)
            open = QByteArray("<img ") + LocalImagePrefix + AttributeHtml(href.mid(1)) + "\">";
        return true;
    }
    // Unknown elements return false; the caller keeps only their content.
    return false;
}

} // namespace fb2
