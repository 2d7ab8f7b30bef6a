// Feed-link discovery: the usual page, pages crafted to stall a backtracking engine, and a
// comparison with the two regular expressions the search stands for.
#include "qtprinters.h"
#include "util/feedlinks.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QStringList ByRegularExpressions(const QString& html)
{
    static const auto options = QRegularExpression::CaseInsensitiveOption |
                                QRegularExpression::DotMatchesEverythingOption |
                                QRegularExpression::MultilineOption;
    static const QRegularExpression patterns[] = {
        QRegularExpression(
            QStringLiteral("<link[^>]+href=\"([^\"]+)\"[^>]+type=\"application/rss[+]xml\"[^>]*>"), options),
        QRegularExpression(
            QStringLiteral("<link[^>]+type=\"application/rss[+]xml\"[^>]+href=\"([^\"]+)\"[^>]*>"), options),
    };
    QStringList links;
    for (const QRegularExpression& pattern : patterns) {
        QRegularExpressionMatchIterator it = pattern.globalMatch(html);
        while (it.hasNext())
            links << it.next().captured(1);
    }
    return links;
}

TEST(FindFeedLinks, HrefFirstTagsThenTypeFirstTagsWithDuplicates)
{
    const QString page = QStringLiteral(
        "<html><head>\n"
        "<LINK rel=\"alternate\" href=\"http://a/feed1\" type=\"application/rss+xml\" title=\"one\">\n"
        "<link type=\"application/rss+xml\"\n      href=\"http://a/feed2\">\n"
        "<link rel=\"alternate\" type=\"application/atom+xml\" href=\"http://a/atom\">\n"
        "<link rel=\"stylesheet\" href=\"style.css\">\n"
        "<link href=\"http://a/feed1\" rel=\"alternate\" TYPE=\"APPLICATION/RSS+XML\" />\n"
        "</head><body>text</body></html>");
    const QStringList expected = {QStringLiteral("http://a/feed1"), QStringLiteral("http://a/feed1"),
                                  QStringLiteral("http://a/feed2")};
    EXPECT_EQ(FindFeedLinks(page), expected);
    EXPECT_EQ(ByRegularExpressions(page), expected);
    EXPECT_TRUE(FindFeedLinks(QString()).isEmpty());
    EXPECT_TRUE(FindFeedLinks(QStringLiteral("<link href=\"x\">")).isEmpty());
}

TEST(FindFeedLinks, AgreesWithTheRegularExpressionsOnRandomPages)
{
    // Pages built from the pieces the patterns care about, so that every backtracking path
    // (late literals, values spanning ">", tags without an end, nested "<link") is exercised.
    const QString pieces[] = {
        QStringLiteral("<link"),
        QStringLiteral("<LINK"),
        QStringLiteral(" "),
        QStringLiteral("href=\""),
        QStringLiteral("HREF=\""),
        QStringLiteral("type=\"application/rss+xml\""),
        QStringLiteral("Type=\"Application/RSS+XML\""),
        QStringLiteral("\""),
        QStringLiteral(">"),
        QStringLiteral("a"),
        QStringLiteral("b"),
        QStringLiteral("\n"),
    };
    QRandomGenerator random(20240515);
    int found = 0;
    for (int round = 0; round < 20000; ++round) {
        QString page;
        const int length = int(random.bounded(1, 28));
        for (int i = 0; i < length; ++i)
            page += pieces[random.bounded(int(std::size(pieces)))];
        const QStringList expected = ByRegularExpressions(page);
        found += int(expected.size());
        ASSERT_EQ(FindFeedLinks(page), expected) << page.toStdString();
    }
    EXPECT_GT(found, 1000); // the generator does produce matches
}

TEST(FindFeedLinks, CraftedPagesStillFindTheRealLinks)
{
    // Hundreds of thousands of unclosed tags and attribute starts: quadratic work for a
    // backtracking engine, a single pass here.
    QString page = QStringLiteral("<link href=\"http://ok/feed\" type=\"application/rss+xml\">");
    page += QStringLiteral("<link ") + QString(1'000'000, QLatin1Char('a'));
    for (int i = 0; i < 100'000; ++i)
        page += QStringLiteral(" href=\"y\" <link type=\"application/rss+xml\" ");
    EXPECT_EQ(FindFeedLinks(page), QStringList({QStringLiteral("http://ok/feed")}));
}

} // namespace
