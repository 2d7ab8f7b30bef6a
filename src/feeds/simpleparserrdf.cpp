/*
 * Parses RSS 1.0, whose items and shared channel elements sit beside the channel under the root.
 * One walk over the root's children sends each element to the channel, item or shared reader.
 */
#include "feeds/simpleparserrdf.h"

#include "feeds/simplerss.h"
#include "feeds/xmlreading.h"

void TSimpleParserRDF::Parse()
{
    ForEachChildElement(Root(), [this](const xmlNode* child) {
        if (NameIs(child, "channel"))
            ReadChannel(child);
        else if (NameIs(child, "item"))
            ReadItem(child);
        else
            ReadChannelElement(child, TImageRule::UrlTitleLink);
    });
}

void TSimpleParserRDF::ReadChannel(const xmlNode* channel)
{
    // The rest of an RDF channel (its image and item references) only points at root elements.
    ForEachChildElement(channel, [this](const xmlNode* child) {
        // Only these three are taken and the rest are ignored; nothing here requires them to be
        // present.
        if (NameIs(child, "title"))
            Channel().Required.SetTitle(ElementValue(child));
        else if (NameIs(child, "link"))
            Channel().Required.SetLink(ElementValue(child));
        else if (NameIs(child, "description"))
            Channel().Required.SetDesc(ElementValue(child));
    });
}

void TSimpleParserRDF::ReadItem(const xmlNode* item)
{
    RequireTitleOrDescription(item, "description", "item");
    TRSSItem& target = NewItem();
    ReadItemElements(item, target, TItemRules());
}
