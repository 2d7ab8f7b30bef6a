#include "util/feedlinks.h"

#include <algorithm>
#include <vector>

namespace {
const QString LinkOpen = QStringLiteral("<link");
const QString HrefOpen = QStringLiteral("href=\"");
const QString RssType = QStringLiteral("type=\"application/rss+xml\"");

using TPositions = std::vector<qsizetype>;

TPositions Occurrences(const QString& text, const QString& literal)
{
    TPositions found;
    for (qsizetype at = text.indexOf(literal, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(literal, at + 1, Qt::CaseInsensitive))
        found.push_back(at);
    return found;
}

TPositions Occurrences(const QString& text, QChar c)
{
    TPositions found;
    for (qsizetype at = text.indexOf(c); at >= 0; at = text.indexOf(c, at + 1))
        found.push_back(at);
    return found;
}

// The first position at or after from; -1 when there is none.
qsizetype NextAt(const TPositions& positions, qsizetype from)
{
    const auto it = std::lower_bound(positions.begin(), positions.end(), from);
    return it == positions.end() ? -1 : *it;
}

// A way a pattern can succeed from one literal onwards: the captured address and where the
// match ends (one past its ">").
struct TTail
{
    qsizetype Start = 0;
    QString Address;
    qsizetype End = 0;
};

class TPageScan
{
public:
    explicit TPageScan(const QString& html)
        : Html(html), Links(Occurrences(html, LinkOpen)), Hrefs(Occurrences(html, HrefOpen)),
          Types(Occurrences(html, RssType)), Closers(Occurrences(html, QLatin1Char('>'))),
          Quotes(Occurrences(html, QLatin1Char('"')))
    {
    }

    QStringList HrefFirst() const
    {
        // href="value" followed, before the tag's ">", by the type (at least one character
        // after the value's closing quote).
        std::vector<TTail> tails;
        for (qsizetype href : Hrefs) {
            TTail tail;
            if (!HrefValue(href, tail))
                continue;
            const qsizetype closingQuote = tail.End - 1;
            const qsizetype closer = NextAt(Closers, closingQuote + 1);
            const qsizetype type = NextAt(Types, closingQuote + 2);
            if (closer < 0 || type < 0 || type + RssType.size() > closer)
                continue;
            tail.End = closer + 1;
            tails.push_back(tail);
        }
        return Matches(tails, HrefOpen.size());
    }

    QStringList TypeFirst() const
    {
        // Any href="value" with a ">" somewhere after its closing quote ends a match.
        std::vector<TTail> hrefTails;
        for (qsizetype href : Hrefs) {
            TTail tail;
            if (!HrefValue(href, tail))
                continue;
            const qsizetype closer = NextAt(Closers, tail.End);
            if (closer < 0)
                continue;
            tail.End = closer + 1;
            hrefTails.push_back(tail);
        }
        // The type, then at least one character, then the last such href before the tag's ">".
        std::vector<TTail> tails;
        for (qsizetype type : Types) {
            const qsizetype afterType = type + RssType.size();
            const qsizetype limit = TagEnd(afterType) - HrefOpen.size();
            const TTail* href = LastTailWithin(hrefTails, afterType + 1, limit);
            if (!href)
                continue;
            TTail tail = *href;
            tail.Start = type;
            tails.push_back(tail);
        }
        return Matches(tails, RssType.size());
    }

private:
    // The quoted value after href=" at href: at least one character up to the next quote.
    // On success tail.End is one past the closing quote.
    bool HrefValue(qsizetype href, TTail& tail) const
    {
        const qsizetype valueStart = href + HrefOpen.size();
        const qsizetype closingQuote = NextAt(Quotes, valueStart);
        if (closingQuote <= valueStart)
            return false;
        tail.Start = href;
        tail.Address = Html.mid(valueStart, closingQuote - valueStart);
        tail.End = closingQuote + 1;
        return true;
    }

    // The first ">" at or after from, or the end of the page.
    qsizetype TagEnd(qsizetype from) const
    {
        const qsizetype closer = NextAt(Closers, from);
        return closer < 0 ? Html.size() : closer;
    }

    static const TTail* LastTailWithin(const std::vector<TTail>& tails, qsizetype low, qsizetype high)
    {
        const auto it =
            std::upper_bound(tails.begin(), tails.end(), high,
                             [](qsizetype value, const TTail& tail) { return value < tail.Start; });
        if (it == tails.begin() || (it - 1)->Start < low)
            return nullptr;
        return &*(it - 1);
    }

    // Leftmost-first, non-overlapping matches: from each "<link", the greedy [^>]+ takes the
    // last tail that starts at least one character after it and whose literal of
    // literalLength characters ends before the tag's first ">".
    QStringList Matches(const std::vector<TTail>& tails, qsizetype literalLength) const
    {
        QStringList found;
        qsizetype searchFrom = 0;
        for (qsizetype link : Links) {
            if (link < searchFrom)
                continue;
            const qsizetype afterLink = link + LinkOpen.size();
            const qsizetype limit = TagEnd(afterLink) - literalLength;
            const TTail* tail = LastTailWithin(tails, afterLink + 1, limit);
            if (!tail)
                continue;
            found << tail->Address;
            searchFrom = tail->End;
        }
        return found;
    }

    const QString& Html;
    const TPositions Links;
    const TPositions Hrefs;
    const TPositions Types;
    const TPositions Closers;
    const TPositions Quotes;
};
} // namespace

QStringList FindFeedLinks(const QString& html)
{
    const TPageScan scan(html);
    return scan.HrefFirst() + scan.TypeFirst();
}
