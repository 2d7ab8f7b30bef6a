/*
 * Parses a rule text into rules once and matches texts against them. The constructor splits the
 * text into lines and each line into words, MatchText builds an article's text, and Match tests
 * the rules in order.
 */
#include "items/keywordrules.h"

#include <QRegularExpression>

namespace {
// Any code point up to the space counts as a blank, so tabs and other control characters split
// words too.
bool IsSeparator(QChar c)
{
    return c.unicode() <= ' ';
}
} // namespace

TKeywordRules::TKeywordRules(const QString& ruleText)
{
    // CRLF is tried first, so one CRLF counts as a single break.
    const QStringList lines = ruleText.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& line : lines) {
        QStringList words = SplitWords(line);
        if (!words.isEmpty())
            Rules.push_back({line, std::move(words)});
    }
}

QStringList TKeywordRules::SplitWords(const QString& line)
{
    QStringList words;
    QString word;
    bool quoted = false;
    for (const QChar c : line) {
        // A quote ends the current word and toggles quoting: a"b c"d yields the words a, b c and
        // d.
        if (c == QLatin1Char('"')) {
            if (!word.isEmpty())
                words.append(word);
            word.clear();
            quoted = !quoted;
        } else if (!quoted && IsSeparator(c)) {
            if (!word.isEmpty())
                words.append(word);
            word.clear();
        } else {
            word += c;
        }
    }
    // An unclosed quote runs to the end of the line.
    if (!word.isEmpty())
        words.append(word);
    return words;
}

QString TKeywordRules::MatchText(const QString& title, const QString& description)
{
    // The pattern is built once; a lone "<" with no closing ">" stays in the text.
    static const QRegularExpression tag(QStringLiteral("<[^>]+>"));
    QString text = description;
    text.remove(tag);
    // There is no separator between the two, so a word may match across the joint: "Foo" and "bar"
    // give "Foobar", which contains "obar".
    return title + text;
}

QString TKeywordRules::Match(const QString& matchText) const
{
    for (const TRule& rule : Rules) {
        bool all = true;
        for (const QString& word : rule.Words) {
            // This is a substring test, not a whole-word one: the word "art" matches "party".
            if (!matchText.contains(word, Qt::CaseInsensitive)) {
                all = false;
                break;
            }
        }
        if (all)
            return rule.Line;
    }
    return {};
}

QString TKeywordRules::MatchArticle(const QString& title, const QString& description) const
{
    // With no rules, the match text is not built at all.
    if (Rules.empty())
        return {};
    return Match(MatchText(title, description));
}
