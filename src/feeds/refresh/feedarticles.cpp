/*
 * Turns one parsed feed item into the values of an article row. These are the key chosen from
 * link, GUID or enclosure, the category tags, the first non-empty text, and an enclosure with an
 * inferred audio type. ArticleRecord combines them.
 */
#include "feeds/refresh/feedarticles.h"

#include "feeds/rssitem.h"
#include "util/textutils.h"
#include "util/translate.h"

#include <QRegularExpression>

namespace {
bool IsWebAddress(const QString& text)
{
    static const QRegularExpression scheme(QStringLiteral("http[s]?://"));
    return text.contains(scheme);
}
} // namespace

QString ArticleKey(const TRSSItem& item)
{
    const QString link = item.Link.trimmed();
    if (!link.isEmpty())
        return link;
    const QString guid = item.GUID.GUID.trimmed();
    if (IsWebAddress(guid))
        return guid;
    // A GUID that is no address is used only when Include is set.
    if (item.GUID.Include && !guid.isEmpty())
        return guid;
    return item.Enclosure.URL.trimmed();
}

QString ArticleTags(const TRSSItem& item)
{
    QString tags;
    for (const TRSSItemCategory& category : item.Categories)
        tags += QStringLiteral(", ") + category.Title;
    // Every title gets a ", " prefix, so ", a, b" is built first and its leading separator is
    // stripped, leaving "a, b".
    return TrimLeftUpTo(tags, QLatin1Char(',')).trimmed();
}

QString ArticleDescription(const TRSSItem& item)
{
    // ContentEncoded is tried first; text of only blanks counts as empty.
    for (const QString* text : {&item.ContentEncoded, &item.Content, &item.Description, &item.Summary}) {
        const QString trimmed = text->trimmed();
        if (!trimmed.isEmpty())
            return trimmed;
    }
    return {};
}

TArticleEnclosure NormaliseEnclosure(const TRSSItem& item, const QString& key)
{
    TArticleEnclosure enclosure{item.Enclosure.URL, item.Enclosure.EnclosureType};
    // The key stands in for a missing enclosure only when it ends in ".mp3", compared in lower
    // case.
    if (enclosure.Url.isEmpty() && key.toLower().endsWith(QStringLiteral(".mp3")))
        enclosure.Url = key;
    const QString lower = enclosure.Url.toLower();
    if (!IsAudioType(enclosure.Type) && lower.endsWith(QStringLiteral(".mp3")))
        enclosure.Type = QStringLiteral("audio/mpeg");
    // An ".m4a" file gets the same "audio/mpeg" type as ".mp3".
    if (!IsAudioType(enclosure.Type) && lower.endsWith(QStringLiteral(".m4a")))
        enclosure.Type = QStringLiteral("audio/mpeg");
    return enclosure;
}

bool IsAudioType(const QString& type)
{
    return type.contains(QStringLiteral("audio"));
}

TRssArticleRecord ArticleRecord(const TRSSItem& item, int channelId, const QString& key)
{
    const TArticleEnclosure enclosure = NormaliseEnclosure(item, key);
    TRssArticleRecord record;
    record.ChannelId = channelId;
    record.Title = item.Title.trimmed();
    record.Url = key;
    record.Description = ArticleDescription(item);
    record.Tags = ArticleTags(item);
    record.AuthorName = item.Author.Name.trimmed();
    record.AuthorEmail = item.Author.EMail.trimmed();
    record.PubDate = item.PubDate.DateTime();
    record.EnclosureUrl = enclosure.Url;
    record.EnclosureType = enclosure.Type;
    // The size always comes from the item's enclosure, even when the address came from the key.
    record.EnclosureSize = item.Enclosure.Length;
    return record;
}

QString NewArticlesText(int count)
{
    if (count == 1)
        return Translate(QStringLiteral("New article downloaded"));
    // The count replaces each "%d": 3 gives "3 new articles downloaded".
    return Translate(QStringLiteral("%d new articles downloaded"))
        .replace(QStringLiteral("%d"), QString::number(count));
}
