// Plain text to HTML and back, and the HTML sniffing of descriptions.
#include "qtprinters.h"
#include "util/htmltext.h"

#include <gtest/gtest.h>

namespace {

TEST(LooksLikeHtml, FindsTheMarkersIgnoringCase)
{
    // The upper-case rows show that case is ignored. "<abbr>" is accepted through its "<a" prefix.
    // "<i>" counts but "<i >" does not, so the italic marker must be followed directly by ">".
    // "<em>" and bare angle brackets are not markers.
    const std::pair<const char*, bool> cases[] = {
        {"Hello<BR>world", true},
        {"<P>para", true},
        {"<table>", true},
        {"x <img src=a>", true},
        {"<SPAN>", true},
        {"<i>it</i>", true},
        {"<B>", true},
        {"<abbr>", true}, // "<a"
        {"<font>", true},
        {"<em>x</em>", false},
        {"a < b > c", false},
        {"<i >", false},
        {"", false},
        {"plain text", false},
    };
    for (const auto& [text, html] : cases)
        EXPECT_EQ(LooksLikeHtml(QString::fromLatin1(text)), html) << text;
}

TEST(TextToHtml, EscapesAnglesAndBreaksLinesButKeepsAmpersands)
{
    // CR LF, a lone CR and a lone LF each become a single <br>. Only the angle brackets are
    // escaped, so both a bare "&" and an existing "&amp;" pass through unchanged.
    EXPECT_EQ(TextToHtml(QStringLiteral("a<b>c\r\nd\re\nf & g &amp;")),
              QStringLiteral("a&lt;b&gt;c<br>d<br>e<br>f & g &amp;"));
    // "\n\r" gives two breaks because only CR followed by LF counts as one line end.
    EXPECT_EQ(TextToHtml(QStringLiteral("\n\r")), QStringLiteral("<br><br>"));
    EXPECT_EQ(TextToHtml(QString()), QString());
}

TEST(HtmlToText, DecodesInOrderThenRemovesTags)
{
    // "&amp;" is decoded first and only once, then the other entities, then tags are stripped. For
    // example "&amp;lt;b&amp;gt;x" becomes "&lt;b&gt;x", then "<b>x", then "x". Only lower-case
    // "<br>" becomes CR LF, "&#151;" yields a straight quote, and "&nbsp;" and an unclosed "<b"
    // are left as text.
    const std::pair<const char*, const char*> cases[] = {
        {"&amp;lt;b&amp;gt;x", "x"}, // the entity passes produce a tag that the tag pass removes
        {"a<br>b", "a\r\nb"},
        {"a<BR>b", "ab"},
        {"&quot;q&#151; &#039;s&#33;", "\"q\" 's!"},
        {"<p class=\"x\">Hi</p>", "Hi"},
        {"1 &lt; 2", "1 < 2"},
        {"a &lt; b &gt; c", "a  c"},
        {"&amp;amp;", "&amp;"},
        {"&nbsp;<b", "&nbsp;<b"},
        {"", ""},
    };
    for (const auto& [html, text] : cases)
        EXPECT_EQ(HtmlToText(QString::fromLatin1(html)), QString::fromLatin1(text)) << html;
}

TEST(HtmlToText, CopesWithHugeUnclosedMarkup)
{
    // The closed tag is followed by two million "<" that never close. The expected 2,000,001
    // characters are the x plus every "<", so unmatched openers stay as text, and the call has to
    // finish on input this large.
    const QString html = QStringLiteral("<b>x</b>") + QString(2'000'000, QLatin1Char('<'));
    const QString text = HtmlToText(html);
    EXPECT_TRUE(text.startsWith(QLatin1String("x<<")));
    EXPECT_EQ(text.size(), 2'000'001);
}

} // namespace
