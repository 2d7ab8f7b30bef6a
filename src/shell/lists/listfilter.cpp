/*
 * Prepares a filter text once as lower-cased words and tests item fields against it; any single
 * word occurring anywhere counts as a match. ItemPassesFilters first applies the station country
 * and language ids, then picks the text fields to test by item kind.
 */
#include "shell/lists/listfilter.h"

#include "items/ploxabook.h"
#include "items/ploxacustomitem.h"
#include "items/ploxamediaitem.h"
#include "items/ploxarssarticle.h"
#include "util/htmltext.h"

TTextFilter::TTextFilter(const QString& filter) : Empty(filter.isEmpty())
{
    if (Empty)
        return;
    const QStringList words = filter.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& word : words)
        Words.append(word.toLower());
}

bool TTextFilter::Matches(const QString& text) const
{
    if (Empty)
        return true;
    if (Words.isEmpty() || text.isEmpty())
        return false;
    // HTML is reduced to plain text before matching. Example: the words "jazz" and "rock" match
    // "Smooth JAZZ" through the lower-cased copy, since one word is enough.
    const QString plain = (LooksLikeHtml(text) ? HtmlToText(text) : text).toLower();
    for (const QString& word : Words)
        if (plain.contains(word))
            return true;
    return false;
}

bool MatchesFilter(const QString& text, const QString& filter)
{
    return TTextFilter(filter).Matches(text);
}

bool CategoryPassesFilter(const TPloxaCustomItem* category, const TTextFilter& filter)
{
    return filter.IsEmpty() || filter.Matches(category->Name);
}

namespace {

bool ArticleMatches(const TPloxaRSSArticle* article, const TTextFilter& filter)
{
    // Articles also match on tags, on author and on the descriptions of their bookmark children,
    // which are taken from a snapshot of the children list.
    if (filter.Matches(article->Tags) || filter.Matches(article->AuthorName))
        return true;
    const auto bookmarks = article->Children.Snapshot();
    for (const TPloxaCustomItem* bookmark : bookmarks)
        if (filter.Matches(bookmark->Description))
            return true;
    return false;
}

bool TextMatches(const TPloxaCustomItem* item, const TTextFilter& filter)
{
    if (filter.Matches(item->Name) || filter.Matches(item->Description))
        return true;
    switch (item->Kind()) {
    case EItemKind::MediaFile: {
        const auto* file = static_cast<const TPloxaMediaItem*>(item);
        return filter.Matches(file->Album) || filter.Matches(file->Artist);
    }
    case EItemKind::RSSArticle:
        return ArticleMatches(static_cast<const TPloxaRSSArticle*>(item), filter);
    case EItemKind::Book: {
        // People look a book up by its author as often as by its title.
        const auto* book = static_cast<const TPloxaBook*>(item);
        return filter.Matches(book->AuthorName);
    }
    default:
        return false;
    }
}

} // namespace

bool ItemPassesFilters(const TPloxaCustomItem* item, const TItemFilter& filter)
{
    // The station test only narrows the rows: a station that passes still needs the text filter
    // below, and any other kind or mode skips the test.
    if (filter.Mode == EWorkMode::Radio || filter.Mode == EWorkMode::TV) {
        if (item->Kind() == EItemKind::RadioStation || item->Kind() == EItemKind::TVStation) {
            const auto* station = static_cast<const TPloxaStreamedItem*>(item);
            // -1 means no choice, so each id narrows the rows only once a lookup entry is picked.
            if (filter.CountryId != -1 && station->CountryId != filter.CountryId)
                return false;
            if (filter.LanguageId != -1 && station->LanguageId != filter.LanguageId)
                return false;
        }
    }
    if (filter.Text.IsEmpty())
        return true;
    return TextMatches(item, filter.Text);
}
