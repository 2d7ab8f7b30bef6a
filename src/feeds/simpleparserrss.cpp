/*
 * Parses RSS 0.9x and 2.0. Title is the only element required up front, and one walk over the
 * channel's children reads the items and, for everything else, the shared channel elements with
 * the image's url only.
 */
#include "feeds/simpleparserrss.h"

#include "feeds/feederrors.h"
#include "feeds/simplerss.h"
#include "feeds/xmlreading.h"

void TSimpleParserRSS::Parse()
{
    const xmlNode* channel = FindChild(Root(), "channel");
    if (!Present(channel, "title"))
        throw ESimpleRSSException(RequiredFieldMessage(QString(), QStringLiteral("title")));
    // A channel without items and categories has nothing worth reading.
    if (!Present(channel, "item") && !Present(channel, "category"))
        return;
    ForEachChildElement(channel, [this](const xmlNode* child) {
        if (NameIs(child, "item"))
            ReadItem(child);
        else
            ReadChannelElement(child, TImageRule::UrlOnly);
    });
}

void TSimpleParserRSS::ReadItem(const xmlNode* item)
{
    // This check runs before NewItem, so a refused item is never appended.
    RequireTitleOrDescription(item, "description", "item");
    TRSSItem& target = NewItem();
    TItemRules rules;
    rules.TitleByFirstChild = true;
    rules.DescriptionByFirstChild = true;
    rules.Attributes = TAttributeRule::Lenient;
    ReadItemElements(item, target, rules);
    // The crossed names are how these two have always been stored.
    if (const xmlNode* content = FirstExact(item, "content"))
        target.ContentEncoded = FirstChildValue(content);
    if (const xmlNode* encoded = FirstExact(item, "content:encoded"))
        target.Content = FirstChildValue(encoded);
    // The description falls back to the text of content, then to that of content:encoded; for
    // example, an item with only content:encoded ends with that text as its description.
    if (target.Description.isEmpty())
        target.Description = target.ContentEncoded;
    if (target.Description.isEmpty())
        target.Description = target.Content;
}
