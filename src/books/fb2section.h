#pragma once
// A section of a FictionBook 2 body (the body itself is the section at level 1) and the
// HTML the reader shows for it. Title, Content and epigraph texts are HTML with the book's
// text escaped.
#include "books/fb2values.h"

#include <vector>

struct TFB2Epigraph
{
    QString TextAuthor;
    QString Text; // HTML
};

struct TFB2Section
{
    QString Title; // HTML: the title's paragraphs
    QString Id;    // "id": where links to this section (footnotes) lead
    std::vector<TFB2Section> Sections;
    QString Content; // HTML: the section's own paragraphs, poems, subtitles...
    int Level = 1;   // 1 for the body, one more for each nesting
    QList<TFB2Epigraph> Epigraphs;
    QList<TFB2Image> Images;

    // The section and all its subsections as one HTML text: an anchor for its id, a heading
    // of the section's level holding the title (when there is one), its epigraphs, the
    // content (images in the text included), then each subsection.
    QString ToHtml() const;
    // Number of sections below this one, at any depth.
    int SectionCount() const;

private:
    void AppendHtml(QString& html) const;
    // About the length of ToHtml's text, seldom less.
    qsizetype HtmlSizeHint() const;
};
