/*
 * Parses an RSS 2.0 channel that carries podcast elements into the owner's channel and items.
 * Parse checks the channel's required elements, then walks its children once: items go to
 * ReadItem, shared channel elements go to the base reader, and anything the base reader rejects
 * goes to ReadChannelExtra.
 */
#include "feeds/simpleparseritunes.h"

#include "feeds/feederrors.h"
#include "feeds/simplerss.h"
#include "feeds/xmlreading.h"

void TSimpleParseriTunes::Parse()
{
    // Block is set before any element is read, so it stays false unless a podcast element read
    // below sets it.
    Channel().iTunes.Block = false;
    const xmlNode* channel = FindChild(Root(), "channel");
    for (const char* name : {"title", "link", "description"})
        if (!Present(channel, name))
            throw ESimpleRSSException(RequiredFieldMessage(QString(), QString::fromLatin1(name)));
    // With neither items nor categories the walk is skipped, so no channel element is read even
    // though title, link and description were required above.
    if (!Present(channel, "item") && !Present(channel, "category"))
        return;
    ForEachChildElement(channel, [this](const xmlNode* child) {
        if (NameIs(child, "item"))
            ReadItem(child);
        else if (!ReadChannelElement(child, TImageRule::UrlTitleLink))
            ReadChannelExtra(child);
    });
}

void TSimpleParseriTunes::ReadChannelExtra(const xmlNode* element)
{
    TiTunesChannelExtra& extra = Channel().iTunes;
    if (ReadITunesElement(element, extra))
        return;
    if (NameIs(element, "itunes:image")) {
        extra.Image = ElementValue(element);
    } else if (NameIs(element, "itunes:owner")) {
        if (const xmlNode* name = FindChild(element, "itunes:name"))
            extra.Owner.Name = ElementValue(name);
        if (const xmlNode* email = FindChild(element, "itunes:email"))
            extra.Owner.EmailAddress = ElementValue(email);
    }
}

void TSimpleParseriTunes::ReadItem(const xmlNode* item)
{
    // This check runs before NewItem, so an item that fails it is never appended.
    RequireTitleOrDescription(item, "description", "item");
    TRSSItem& target = NewItem();
    TItemRules rules;
    rules.DescriptionByFirstChild = true;
    ReadItemElements(item, target, rules);
    // The last of these present wins, description first of all.
    for (const char* name : {"content", "content:encoded", "description"})
        if (const xmlNode* element = FirstExact(item, name))
            target.Description = FirstChildValue(element);
    ForEachChildElement(item, [&target](const xmlNode* child) {
        if (NameIs(child, "itunes:author"))
            target.iTunes.Author = ElementValue(child);
        else
            ReadITunesElement(child, target.iTunes);
    });
}
