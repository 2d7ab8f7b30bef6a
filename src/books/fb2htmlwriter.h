#pragma once
// Internal to the book parser: FictionBook markup turned into the HTML the reader shows.
#include <QByteArray>
#include <QString>

#include <libxml/tree.h>

#include <string>
#include <vector>

namespace fb2 {

// The content of a section at level: its "p", "emphasis", "poem", "subtitle", "cite", "image",
// "empty-line" and "table" children become HTML (a subtitle is a heading one level below the
// section's); other children ("title", "epigraph", "section"...), inline markup and loose
// text are left out. Inside those elements everything is kept in document order: text
// escaped, known elements translated (fb2richmarkup.h), other elements reduced to their content.
// Built one child at a time, for the model reader's one walk over a section's children: AddChild
// each child in document order, then Take the HTML.
class TSectionHtml
{
public:
    explicit TSectionHtml(int level);
    void AddChild(const xmlNode* child);
    QString Take();

private:
    int Level;
    std::string Html; // UTF-8, as the document's text
    std::vector<QByteArray> Closes;
};

// "<p>" + text + "</p>" for each "p" child (text plain and escaped); empty when there are
// none.
QString ParagraphsHtml(const xmlNode* parent);

// HTML heading level of a FictionBook nesting level (HTML has six).
int HeadingLevel(int level);

} // namespace fb2
