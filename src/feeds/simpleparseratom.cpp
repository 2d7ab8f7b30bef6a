/*
 * Reads Atom 0.3 and 1.0 documents into the shared channel and item model of TSimpleParserBase.
 * Parse first reads the channel's head fields. Then it walks the feed's children: each entry
 * becomes a new item through ReadEntry, and the RSS-style channel elements named in
 * IsAtomChannelElement go through the base class's reader, with an image that must have url, title
 * and link. A missing required part throws ESimpleRSSException, as in the base class.
 */
#include "feeds/simpleparseratom.h"

#include "feeds/feeddates.h"
#include "feeds/feederrors.h"
#include "feeds/simplerss.h"
#include "feeds/xmlreading.h"
#include "util/base64.h"

#include <cstring>

namespace {
bool IsAtomChannelElement(const xmlNode* element)
{
    // Title, link, tagline, generator and modified come from ReadHead, so they are not among the
    // names passed to ReadChannelElement.
    for (const char* name : {"language", "ttl", "image", "rating", "textInput", "skipHours", "skipDays"})
        if (NameIs(element, name))
            return true;
    return false;
}

// Content and summary: the first text, Base64-decoded when mode="base64".
QString ContentValue(const xmlNode* element)
{
    const QString text = FirstChildValue(element);
    // Only mode exactly "base64" decodes: the text goes to Latin-1 bytes, is decoded and read as
    // UTF-8; any other mode, or none, returns the text unchanged.
    if (AttributeValue(element, "mode") == QStringLiteral("base64"))
        return QString::fromUtf8(Base64Decode(text.toLatin1()));
    return text;
}

std::optional<QString> Href(const xmlNode* element)
{
    // A null element gives nullopt, so a FindChild result can be passed straight in.
    return element ? AttributeValue(element, "href") : std::nullopt;
}
} // namespace

void TSimpleParserAtom::Parse()
{
    // When a "head" child exists, the channel fields and the entries are both read from it;
    // otherwise from the root element.
    const xmlNode* head = FindChild(Root(), "head");
    const xmlNode* feed = head ? head : Root();
    ReadHead(feed);
    ForEachChildElement(feed, [this](const xmlNode* child) {
        if (NameIs(child, "entry"))
            ReadEntry(child);
        else if (IsAtomChannelElement(child))
            ReadChannelElement(child, TImageRule::UrlTitleLink);
    });
}

void TSimpleParserAtom::ReadHead(const xmlNode* head)
{
    if (const xmlNode* title = FindChild(head, "title"))
        Channel().Required.SetTitle(ElementValue(title));
    // The channel link is the href attribute, not the element's text.
    if (const auto href = Href(FindChild(head, "link")))
        Channel().Required.SetLink(*href);
    if (const xmlNode* tagline = FindChild(head, "tagline"))
        Channel().Required.SetDesc(ElementValue(tagline));
    if (const xmlNode* generator = FindChild(head, "generator"))
        Channel().Optional.Generator = ElementValue(generator);
    // Atom's modified date is ISO 8601 and becomes the channel's PubDate.
    if (const xmlNode* modified = FindChild(head, "modified"))
        ReadIso8601Date(ElementValue(modified), Channel().Optional.PubDate);
}

void TSimpleParserAtom::ReadEntry(const xmlNode* entry)
{
    // Throws before an item is added when the entry has neither title nor content.
    RequireTitleOrDescription(entry, "content", "entry");
    TRSSItem& target = NewItem();
    if (const xmlNode* title = FirstExact(entry, "title"))
        target.Title = ElementValue(title);
    if (const auto href = Href(FirstExact(entry, "link")))
        target.Link = *href;
    // Content goes to Description and summary to Summary, both through ContentValue.
    if (const xmlNode* content = FirstExact(entry, "content"))
        target.Description = ContentValue(content);
    if (const xmlNode* summary = FirstExact(entry, "summary"))
        target.Summary = ContentValue(summary);
    if (const xmlNode* author = FirstExact(entry, "author")) {
        if (const xmlNode* name = FindChild(author, "name"))
            target.Author.Name = ElementValue(name);
        if (const xmlNode* email = FindChild(author, "email"))
            target.Author.EMail = ElementValue(email);
        if (const xmlNode* url = FindChild(author, "url"))
            target.Author.URL = ElementValue(url);
    }
    if (const xmlNode* comments = FirstExact(entry, "comments"))
        target.Comments = ElementValue(comments);

    const xmlNode* modified = FirstExact(entry, "modified");
    const xmlNode* pubDate = FirstExact(entry, "pubDate");
    // When both are present, pubDate is read second and overrides modified.
    if (modified)
        ReadIso8601Date(ElementValue(modified), target.PubDate);
    if (pubDate)
        ReadRfc822Date(ElementValue(pubDate), target.PubDate);
    // Atom 1.0 dates its entries with published and updated only; without them every entry
    // would carry the time of the refresh.
    if (!modified && !pubDate) {
        const xmlNode* published = FirstExact(entry, "published");
        // published is preferred; updated is read only without it.
        if (const xmlNode* date = published ? published : FirstExact(entry, "updated"))
            ReadIso8601Date(ElementValue(date), target.PubDate);
    }

    // An Atom enclosure must carry url, length and type or the whole parse throws.
    if (const xmlNode* enclosure = FirstExact(entry, "enclosure"))
        ReadEnclosure(enclosure, target, TAttributeRule::Required);
    // The id replaces the generated GUID text; IsPermaLink stays false.
    if (const xmlNode* id = FirstExact(entry, "id")) {
        target.GUID.GUID = ElementValue(id);
        target.GUID.Include = true;
    }
    if (const xmlNode* source = FirstExact(entry, "source"))
        ReadSource(source, target, TAttributeRule::Required);
    // Every category element is added, in document order.
    ForEachChildElement(entry, [&target](const xmlNode* child) {
        if (NameIs(child, "category"))
            ReadItemCategory(child, target);
    });
}
