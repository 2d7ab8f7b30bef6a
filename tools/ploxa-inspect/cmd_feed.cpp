// feed FILE: parses a feed file as the refresh does and prints the document as JSON, or the
// parse error with exit code 1.
#include "inspectcommand.h"

#include "feeds/simplerss.h"
#include "util/daynumber.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {
// Dates are local day numbers; shown as ISO 8601 in UTC.
QString IsoUtc(const TRFC822DateTime& date)
{
    // A date that gives no valid moment is printed as an empty string.
    const QDateTime local = DateTimeFromDayNumber(date.DateTime());
    return local.isValid() ? local.toUTC().toString(Qt::ISODate) : QString();
}

// Builds the channel object. The itunes block is added only for iTunes-type feeds.
QJsonObject ChannelJson(const TSimpleRSS& rss)
{
    const TRSSChannel& channel = rss.Channel;
    const TRSSChannelOpt& optional = channel.Optional;
    QJsonArray categories;
    for (const TRSSChannelCategory& category : optional.Categories)
        categories.append(category.Category);
    QJsonObject json{
        {QStringLiteral("title"), channel.Required.Title()},
        {QStringLiteral("link"), channel.Required.Link()},
        {QStringLiteral("description"), channel.Required.Desc()},
        {QStringLiteral("language"),
         optional.Language == TLanguages::langX ? optional.XLang : LanguageText(optional.Language)},
        {QStringLiteral("copyright"), optional.Copyright},
        {QStringLiteral("generator"), optional.Generator},
        {QStringLiteral("pubDate"), IsoUtc(optional.PubDate)},
        {QStringLiteral("lastBuildDate"), IsoUtc(optional.LastBuildDate)},
        {QStringLiteral("ttl"), optional.TTL()},
        {QStringLiteral("imageUrl"), optional.Image.Required.URL()},
        {QStringLiteral("categories"), categories},
    };
    // The itunes object appears only when the parser classified the feed as iTunes.
    if (rss.XMLType == TXMLType::xtiTunes) {
        const TiTunesChannelExtra& extra = channel.iTunes;
        json.insert(QStringLiteral("itunes"),
                    QJsonObject{{QStringLiteral("subtitle"), extra.Subtitle},
                                {QStringLiteral("summary"), extra.Summary()},
                                {QStringLiteral("explicit"), extra.ExplictText()},
                                {QStringLiteral("block"), extra.Block},
                                {QStringLiteral("category"), extra.Category.Category},
                                {QStringLiteral("subCategory"), extra.Category.SubCategory},
                                {QStringLiteral("keywords"), extra.KeyWords.Text()},
                                {QStringLiteral("owner"), extra.Owner.Name}});
    }
    return json;
}

// Builds one item object. The description is reported by its length only, to keep the output
// short.
QJsonObject ItemJson(const TRSSItem& item)
{
    QJsonArray categories;
    for (const TRSSItemCategory& category : item.Categories)
        categories.append(category.Title);
    QJsonObject json{
        {QStringLiteral("title"), item.Title},
        {QStringLiteral("link"), item.Link},
        {QStringLiteral("guid"), item.GUID.GUID},
        {QStringLiteral("pubDate"), IsoUtc(item.PubDate)},
        {QStringLiteral("descriptionLength"), item.Description.size()},
        {QStringLiteral("author"), item.Author.Name},
        {QStringLiteral("categories"), categories},
    };
    // The enclosure object is added only when the item has one.
    if (item.Enclosure.Include)
        json.insert(QStringLiteral("enclosure"),
                    QJsonObject{{QStringLiteral("url"), item.Enclosure.URL},
                                {QStringLiteral("type"), item.Enclosure.EnclosureType},
                                {QStringLiteral("length"), item.Enclosure.Length}});
    return json;
}

// Exit codes: 2 for usage, 1 when the file cannot be opened or parsed, 0 when the JSON is printed.
int Feed(const QStringList& args)
{
    QTextStream err(stderr);
    if (args.size() != 1) {
        err << "usage: ploxa-inspect feed FILE\n";
        return 2;
    }
    QFile file(args.first());
    if (!file.open(QIODevice::ReadOnly)) {
        err << "Cannot open " << args.first() << ": " << file.errorString() << "\n";
        return 1;
    }
    TSimpleRSS rss;
    // Any std::exception from parsing is printed with its message, and the command exits with 1
    // before any JSON is written.
    try {
        rss.ParseStream(file);
    } catch (const std::exception& error) {
        err << QString::fromUtf8(error.what()) << "\n";
        return 1;
    }
    QJsonArray items;
    for (const TRSSItem& item : rss.Items)
        items.append(ItemJson(item));
    // The top-level keys are format, version, channel and items.
    const QJsonObject document{{QStringLiteral("format"), XMLTypeText(rss.XMLType)},
                               {QStringLiteral("version"), rss.Version},
                               {QStringLiteral("channel"), ChannelJson(rss)},
                               {QStringLiteral("items"), items}};
    QTextStream(stdout) << QJsonDocument(document).toJson(QJsonDocument::Indented);
    return 0;
}

const TInspectCommand command("feed", "FILE   parse a feed file and print it as JSON", Feed);
} // namespace
