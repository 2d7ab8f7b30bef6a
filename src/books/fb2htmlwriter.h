#pragma once
// Internal to the book parser: FictionBook markup turned into the HTML the reader shows.
#include <QByteArray>
#include <QString>

#include <libxml/tree.h>

namespace fb2 {

// The content of a section at level: its "p", "emphasis", "poem", "subtitle", "cite", "image",
// "empty-line" and "table" children become HTML (a subtitle is a heading one level below the
// section's); other children ("title", "epigraph", "section"...), inline markup and loose
// text are left out. Inside those elements everything is kept in document order: text
// escaped, known elements translated (fb2richmarkup.h), other elements reduced to their content.
QString SectionContentHtml(const xmlNode* section, int level);

// "<p>" + text + "</p>" for each "p" child (text plain and escaped); empty when there are
// none.
QString ParagraphsHtml(const xmlNode* parent);

// HTML heading level of a FictionBook nesting level (HTML has six).
int HeadingLevel(int level);

} // namespace fb2
