// Keyword rules of feed channels.
#include "items/keywordrules.h"

#include <gtest/gtest.h>

TEST(KeywordRules, MatchTable)
{
    struct TCase
    {
        const char* Rules;
        const char* Title;
        const char* Description;
        const char* Expected; // the matching line, or empty
    };
    const TCase cases[] = {
        {"release 2.0", "New release", "<p>version 2.0 is out</p>", "release 2.0"},
        {"release 2.0", "New release", "<p>version 3 is out</p>", ""},
        {"\"new release\"", "A new release", "", "\"new release\""},
        {"\"new release\"", "New: a release", "", ""},
        {"Linux", "linux kernel", "", "Linux"},
        {"ab", "Title a", "b starts here", "ab"}, // title and description join directly
        {"kernel\tLINUX", "Linux", "the <b>Kernel</b>", "kernel\tLINUX"},
        {"Kernel", "", "<a href=\"kernel\">x</a>", ""}, // text inside tags does not count
        {"", "anything", "", ""},
        {"\"\"", "anything", "", ""}, // a rule without words matches nothing
        {"first\nsecond", "second only", "", "second"},
        {"alpha\r\nbeta gamma\r\nbeta", "beta", "", "beta"}, // first matching line wins
        {"\"unclosed phrase", "an unclosed phrase here", "", "\"unclosed phrase"},
        {"Приве́т", "ПРИВЕ́Т мир", "", "Приве́т"}, // case ignored beyond ASCII
    };
    for (const TCase& c : cases) {
        const TKeywordRules rules(QString::fromUtf8(c.Rules));
        EXPECT_EQ(rules.MatchArticle(QString::fromUtf8(c.Title), QString::fromUtf8(c.Description)),
                  QString::fromUtf8(c.Expected))
            << c.Rules << " / " << c.Title;
    }
}

TEST(KeywordRules, WordsAndPhrases)
{
    EXPECT_EQ(TKeywordRules::SplitWords("  one \"two three\"\tfour\x01"
                                        "five "),
              QStringList({"one", "two three", "four", "five"}));
    EXPECT_TRUE(TKeywordRules("\n \n\t").IsEmpty());
}
