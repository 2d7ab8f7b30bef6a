// Markup readers expect beyond paragraphs: verse, tables, strong text, footnote links and
// their note bodies, images inside the text.
#include "books/fb2document.h"
#include "fb2testbooks.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Writes the body, plus any markup that must follow the main body, into a FictionBook file in a
// fresh temporary folder, then parses it. The folder and file go away when dir leaves scope at
// return, after LoadFromFile has already run.
TFB2Document LoadBook(const QString& body, const QString& afterBody = QString())
{
    QTemporaryDir dir;
    const QString path = dir.filePath("book.fb2");
    WriteBytes(path, BookXml("t", body, afterBody).toUtf8());
    TFB2Document document;
    document.LoadFromFile(path);
    return document;
}

TEST(FB2RichMarkup, TextMarkupBecomesHtml)
{
    struct TCase
    {
        const char* Body;
        const char* Html;
    };
    // Each case pairs body markup with the exact HTML expected. Strong and strikethrough become b
    // and s, and a poem becomes italic text with each verse line ended by br. Note links get their
    // number in sup, images pointing outside the book are dropped, and a section id becomes a
    // named anchor.
    const TCase cases[] = {
        {"<p>a <strong>b</strong> <sup>2</sup><sub>x</sub> <strikethrough>s</strikethrough></p>",
         "<p>a <b>b</b> <sup>2</sup><sub>x</sub> <s>s</s></p>"},
        {"<poem><stanza><v>One</v><v>Two</v></stanza><text-author>Poet</text-author></poem>",
         "<i><p style=\"margin-left:2em\">One<br>Two<br></p><p align=\"right\"><i>Poet</i></p></i>"},
        {"<table><tr><th>h</th></tr><tr><td>1</td><td>2</td></tr></table>",
         "<table><tr><th>h</th></tr><tr><td>1</td><td>2</td></tr></table>"},
        {"<p>see<a l:href=\"#n1\" type=\"note\">1</a> and <a l:href=\"#ch2\">there</a></p>",
         "<p>see<a href=\"#n1\"><sup>1</sup></a> and <a href=\"#ch2\">there</a></p>"},
        // Links out of the book keep only their text; attribute text cannot break out.
        {"<p><a l:href=\"http://example.org\">web</a><a l:href=\"#x&quot; onclick=&quot;y\">q</a></p>",
         "<p>web<a href=\"#x&quot; onclick=&quot;y\">q</a></p>"},
        {"<p>pic <image l:href=\"#p.png\"/> <image l:href=\"http://example.org/x.png\"/></p><image "
         "l:href=\"#big\"/>",
         "<p>pic <img src=\"#p.png\"> </p><p align=\"center\"><img src=\"#big\"></p>"},
        // Inline markup loose at the top of a section is still left out.
        {"<strong>loose</strong><v>line</v><p>kept</p>", "<p>kept</p>"},
        {"<section id=\"ch2\"><p>c</p></section>", "<a name=\"ch2\"></a><p>c</p>"},
    };
    for (const TCase& c : cases) {
        // Labels any failing expectation with its body markup, so a failure names its case.
        SCOPED_TRACE(c.Body);
        EXPECT_EQ(LoadBook(QString::fromUtf8(c.Body)).Body.ToHtml(), QString::fromUtf8(c.Html));
    }
}

TEST(FB2RichMarkup, NoteBodiesFollowTheMainBody)
{
    // The second argument lands after the main body's closing tag, in the place BookXml gives to
    // binaries, so these two bodies follow the main one.
    const TFB2Document document = LoadBook(
        "<p>text<a l:href=\"#n1\" type=\"note\">1</a></p>",
        "<body name=\"notes\"><section id=\"n1\"><title><p>1</p></title><p>The note.</p></section></body>"
        "<body name=\"comments\"><section id=\"c1\"><p>A comment.</p></section></body>");
    ASSERT_EQ(document.NoteBodies.size(), 2);
    // The section id becomes an anchor and the note's title becomes an h2.
    EXPECT_EQ(document.NoteBodies.at(0).ToHtml(), "<a name=\"n1\"></a><h2><p>1</p></h2><p>The note.</p>");
    EXPECT_TRUE(document.NoteBodies.at(1).ToHtml().contains("A comment."));
    EXPECT_EQ(LoadBook("<p>x</p>").NoteBodies.size(), 0);
}

} // namespace
