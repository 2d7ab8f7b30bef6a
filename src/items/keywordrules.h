#pragma once
// The keyword rules of a feed channel: each non-empty line of the rule text is one rule, a
// list of words separated by blanks or control characters, where a phrase in double quotes is
// one word. An article matches a rule when every word occurs, ignoring case, in its match text
// (the title directly followed by the description with its tags removed) and the rule has at
// least one word. The first matching line wins.
//
// Build one TKeywordRules per rule text and match many articles with it; any thread.
#include <QString>
#include <QStringList>

#include <vector>

class TKeywordRules
{
public:
    explicit TKeywordRules(const QString& ruleText);

    bool IsEmpty() const { return Rules.empty(); }
    // The first rule line (as written) that the text matches, or empty.
    QString Match(const QString& matchText) const;
    // Match on the article's title and description.
    QString MatchArticle(const QString& title, const QString& description) const;

    // The title followed by the description with every "<...>" tag removed.
    static QString MatchText(const QString& title, const QString& description);
    // The words of one rule line, quotes removed, empty words dropped.
    static QStringList SplitWords(const QString& line);

private:
    struct TRule
    {
        QString Line;
        QStringList Words;
    };
    std::vector<TRule> Rules;
};
