/*
 * Turns keyword-matched, unread articles into notices after a new-since-last load of a channel,
 * and marks each noticed article read so a later call skips it.
 */
#include "feeds/refresh/keywordnotices.h"

#include "items/itemkind.h"
#include "items/ploxarssarticle.h"
#include "items/ploxarsschannel.h"
#include "util/htmltext.h"
#include "util/translate.h"

namespace {
constexpr qsizetype SummaryLength = 200;

// Replaces the first two "%s" in order; with fewer in the pattern, the remaining values go unused.
QString FillPattern(QString pattern, const QString& first, const QString& second)
{
    for (const QString& value : {first, second}) {
        const qsizetype at = pattern.indexOf(QLatin1String("%s"));
        if (at >= 0)
            pattern.replace(at, 2, value);
    }
    return pattern;
}

QString SummaryOf(const TPloxaRSSArticle* article)
{
    const QString text = HtmlToText(article->Description).simplified();
    const QString title = HtmlToText(article->Name).simplified();
    // Text longer than 200 characters is cut to 200 and an ellipsis added; an empty description
    // leaves only the title.
    const QString start = text.size() > SummaryLength ? text.left(SummaryLength) + QStringLiteral("…") : text;
    return start.isEmpty() ? title : title + QLatin1Char('\n') + start;
}
} // namespace

QList<TKeywordNotice> TakeKeywordNotices(TPloxaRSSChannel* channel, quint8 pendingLoads, int loadedCount)
{
    QList<TKeywordNotice> notices;
    // Only when the sole pending load mode is new-since-last and at least one article was loaded.
    if (!channel || pendingLoads != quint8(1u << LoadMode::NewSinceLast) || loadedCount < 1)
        return notices;
    const QString pattern = Translate(QStringLiteral("\"%s\" in %s"));
    for (TPloxaCustomItem* child : channel->Children.Snapshot()) {
        auto* article = static_cast<TPloxaRSSArticle*>(child);
        if (article->MatchedRule.isEmpty() || article->Read)
            continue;
        article->SetRead(true);
        notices.append({article, FillPattern(pattern, article->MatchedRule, channel->Name), article->Url,
                        SummaryOf(article)});
    }
    return notices;
}
