/*
 * Holds the reading steps shared by the feed parsers, all writing into the owner's Channel and
 * Items. A subclass's Parse calls ReadChannelElement for channel children, NewItem for each item
 * and then ReadItemElements or its own reader. These fill the TRSS structures and throw
 * ESimpleRSSException when a required element or attribute is missing or the item limit is
 * reached. Item children are gathered in one pass by TItemChildren, keeping the first of each name
 * and every category. Dates go through ReadRfc822Date or ReadIso8601Date into TRFC822DateTime
 * values.
 */
#include "feeds/simpleparserbase.h"

#include "feeds/feeddates.h"
#include "feeds/feederrors.h"
#include "feeds/simplerss.h"
#include "feeds/xmlreading.h"

#include <QVarLengthArray>

namespace {
void Require(const xmlNode* parent, const char* name, const char* parentName)
{
    // The message names parent and child, e.g. "image" and "url".
    if (!Present(parent, name))
        throw ESimpleRSSException(
            RequiredFieldMessage(QString::fromLatin1(parentName), QString::fromLatin1(name)));
}

void RequireAttribute(const xmlNode* element, const char* name, const char* elementName)
{
    // An attribute present with an empty value passes; only an absent one throws.
    if (!AttributeValue(element, name))
        throw ESimpleRSSException(
            RequiredFieldMessage(QString::fromLatin1(elementName), QString::fromLatin1(name)));
}

// Element value of a child found by name, or nullopt when there is no such child.
std::optional<QString> ChildValue(const xmlNode* parent, const char* name)
{
    // A missing child gives nullopt and an empty one an empty string, so callers overwrite only
    // fields whose element exists.
    const xmlNode* child = FindChild(parent, name);
    if (!child)
        return std::nullopt;
    return ElementValue(child);
}
} // namespace

TRSSChannel& TSimpleParserBase::Channel()
{
    return FOwner.Channel;
}

TRSSItem& TSimpleParserBase::NewItem()
{
    // Checked before adding, so the list never grows past MaxFeedItems; the item that would exceed
    // it aborts the whole parse.
    if (FOwner.Items.Count() >= MaxFeedItems)
        throw ESimpleRSSException(QStringLiteral("Too many items: more than %1").arg(MaxFeedItems));
    return FOwner.Items.Add();
}

const xmlNode* TSimpleParserBase::Root() const
{
    return FOwner.XMLFile().Root();
}

// Returns true when the element was recognised; false leaves it to the caller. A repeated element
// overwrites single fields, while categories accumulate.
bool TSimpleParserBase::ReadChannelElement(const xmlNode* element, TImageRule imageRule)
{
    TRSSChannelReq& required = Channel().Required;
    TRSSChannelOpt& optional = Channel().Optional;
    // The setters keep the raw text; NonBlank applies only when the value is read.
    if (NameIs(element, "title"))
        required.SetTitle(ElementValue(element));
    else if (NameIs(element, "link"))
        required.SetLink(ElementValue(element));
    else if (NameIs(element, "description"))
        required.SetDesc(ElementValue(element));
    else if (NameIs(element, "language"))
        ReadLanguage(element);
    else if (NameIs(element, "copyright"))
        optional.Copyright = ElementValue(element);
    else if (NameIs(element, "managingEditor"))
        optional.ManagingEditor = ElementValue(element);
    else if (NameIs(element, "webMaster"))
        optional.WebMaster = ElementValue(element);
    else if (NameIs(element, "generator"))
        optional.Generator = ElementValue(element);
    else if (NameIs(element, "docs"))
        optional.Docs = ElementValue(element);
    else if (NameIs(element, "rating"))
        optional.Rating = ElementValue(element);
    else if (NameIs(element, "pubDate"))
        ReadRfc822Date(ElementValue(element), optional.PubDate);
    else if (NameIs(element, "lastBuildDate"))
        ReadRfc822Date(ElementValue(element), optional.LastBuildDate);
    else if (NameIs(element, "cloud")) {
        TRSSCloud& cloud = optional.Cloud;
        // A cloud element without attributes is marked not included and its other fields are left
        // untouched; missing text attributes read as empty.
        cloud.Include = HasAttributes(element);
        if (cloud.Include) {
            cloud.Domain = AttributeValue(element, "domain").value_or(QString());
            cloud.Port = IntegerValue(AttributeValue(element, "port"));
            cloud.Path = AttributeValue(element, "path").value_or(QString());
            cloud.RegisterProcedure = AttributeValue(element, "registerProcedure").value_or(QString());
            cloud.Protocol = AttributeValue(element, "protocol").value_or(QString());
        }
    } else if (NameIs(element, "ttl"))
        optional.SetTTL(IntegerValue(ElementValue(element)));
    else if (NameIs(element, "image"))
        ReadImage(element, imageRule);
    else if (NameIs(element, "textInput"))
        ReadTextInput(element);
    else if (NameIs(element, "skipHours"))
        ReadSkipHours(element);
    else if (NameIs(element, "skipDays"))
        ReadSkipDays(element);
    else if (NameIs(element, "category"))
        ReadChannelCategory(element);
    else
        return false;
    return true;
}

void TSimpleParserBase::ReadLanguage(const xmlNode* element)
{
    const QString text = ElementValue(element);
    TRSSChannelOpt& optional = Channel().Optional;
    optional.Language = LanguageFromText(text);
    // XLang keeps the raw text only for langX; any known language clears it, so a later language
    // element replaces both fields.
    optional.XLang = optional.Language == TLanguages::langX ? text : QString();
}

void TSimpleParserBase::ReadImage(const xmlNode* element, TImageRule rule)
{
    // All checks run before Image is touched, so a failing image leaves earlier values; url is
    // always required, title and link only under UrlTitleLink.
    Require(element, "url", "image");
    if (rule == TImageRule::UrlTitleLink) {
        Require(element, "title", "image");
        Require(element, "link", "image");
    }
    TRSSImage& image = Channel().Optional.Image;
    image.Include = HasChildNodes(element);
    if (!image.Include)
        return;
    // url passed Require above, so FindChild finds it here.
    image.Required.SetURL(ElementValue(FindChild(element, "url")));
    if (const auto title = ChildValue(element, "title"))
        image.Required.SetTitle(*title);
    if (const auto link = ChildValue(element, "link"))
        image.Required.SetLink(*link);
    if (const auto description = ChildValue(element, "description"))
        image.Optional.Description = *description;
    // Width and height go through the clamping setters, e.g. 200 is stored as 144 and -3 as 0.
    if (const auto width = ChildValue(element, "width"))
        image.Optional.SetWidth(IntegerValue(*width));
    if (const auto height = ChildValue(element, "height"))
        image.Optional.SetHeight(IntegerValue(*height));
}

void TSimpleParserBase::ReadTextInput(const xmlNode* element)
{
    // All four children must exist; "name" is stored as TextInputName.
    for (const char* name : {"title", "description", "name", "link"})
        Require(element, name, "textInput");
    TRSSTextInput& input = Channel().Optional.TextInput;
    input.Include = HasChildNodes(element);
    if (!input.Include)
        return;
    input.Title = ElementValue(FindChild(element, "title"));
    input.Description = ElementValue(FindChild(element, "description"));
    input.TextInputName = ElementValue(FindChild(element, "name"));
    input.Link = ElementValue(FindChild(element, "link"));
}

void TSimpleParserBase::ReadSkipHours(const xmlNode* element)
{
    TRSSChannelSkipHours& hours = Channel().Optional.SkipHours;
    // The child's element name is not checked; only its value counts.
    ForEachChildElement(element, [&hours](const xmlNode* child) {
        bool ok = false;
        const QString text = ElementValue(child);
        const int hour = text.toInt(&ok, 10);
        // Only plain decimal 0..23 marks an hour: "7" marks hour 7, while "07", "+7" and "24" are
        // ignored because the text must equal QString::number of the value. Hours are only set,
        // never cleared.
        if (ok && hour >= 0 && hour <= 23 && text == QString::number(hour))
            hours[size_t(hour)] = true;
    });
}

void TSimpleParserBase::ReadSkipDays(const xmlNode* element)
{
    TRSSChannelSkipDays& days = Channel().Optional.SkipDays;
    ForEachChildElement(element, [&days](const xmlNode* child) {
        const QString day = ElementValue(child);
        // Exact, case-sensitive English names; "monday" or "Mon" is ignored, and days are only
        // ever set.
        if (day == QLatin1String("Monday"))
            days.Monday = true;
        else if (day == QLatin1String("Tuesday"))
            days.Tuesday = true;
        else if (day == QLatin1String("Wednesday"))
            days.Wednesday = true;
        else if (day == QLatin1String("Thursday"))
            days.Thursday = true;
        else if (day == QLatin1String("Friday"))
            days.Friday = true;
        else if (day == QLatin1String("Saturday"))
            days.Saturday = true;
        else if (day == QLatin1String("Sunday"))
            days.Sunday = true;
    });
}

void TSimpleParserBase::ReadChannelCategory(const xmlNode* element)
{
    // Each category element adds an entry; Domain is written only when the attribute exists.
    TRSSChannelCategory& category = Channel().Optional.Categories.Add();
    category.Category = ElementValue(element);
    if (const auto domain = AttributeValue(element, "domain"))
        category.Domain = *domain;
}

void TSimpleParserBase::RequireTitleOrDescription(const xmlNode* item, const char* alternative,
                                                  const char* parent)
{
    // Throws when both title and the alternative are absent, and the message always names "title"
    // under the parent.
    if (!Present(item, "title") && !Present(item, alternative))
        throw ESimpleRSSException(RequiredFieldMessage(QString::fromLatin1(parent), QStringLiteral("title")));
}

namespace {
// The first child element of each name an item reads, found in one walk over its children
// (an item is read for every item of every refresh; a walk per name cost more than the rest).
struct TItemChildren
{
    // Indices into First and into names; names must list the same order, and Count sizes both
    // arrays.
    enum EName { Title, Link, Description, Author, Comments, DcDate, PubDate, Enclosure, Guid, Source, Count };
    // A null entry means no child of that name.
    const xmlNode* First[Count] = {};
    // Up to 8 categories are held inline; more move to the heap.
    QVarLengthArray<const xmlNode*, 8> Categories;

    explicit TItemChildren(const xmlNode* item)
    {
        static const char* const names[Count] = {"title",   "link",    "description", "author",
                                                 "comments", "dc:date", "pubDate",     "enclosure",
                                                 "guid",    "source"};
        ForEachChildElement(item, [this](const xmlNode* child) {
            // Every category is kept, in document order.
            if (NameIs(child, "category")) {
                Categories.append(child);
                return;
            }
            // Only the first child of each name is stored; a second title matches no empty slot
            // and is ignored, as is any unknown name.
            for (int name = 0; name < Count; ++name)
                if (!First[name] && NameIs(child, names[name])) {
                    First[name] = child;
                    return;
                }
        });
    }
};
} // namespace

void TSimpleParserBase::ReadItemElements(const xmlNode* item, TRSSItem& target, const TItemRules& rules)
{
    const TItemChildren children(item);
    const auto first = [&children](TItemChildren::EName name) { return children.First[name]; };
    // The rule picks between the first child's value and the whole element's value.
    if (const xmlNode* title = first(TItemChildren::Title))
        target.Title = rules.TitleByFirstChild ? FirstChildValue(title) : ElementValue(title);
    if (const xmlNode* link = first(TItemChildren::Link))
        target.Link = ElementValue(link);
    if (const xmlNode* description = first(TItemChildren::Description))
        target.Description =
            rules.DescriptionByFirstChild ? FirstChildValue(description) : ElementValue(description);
    if (const xmlNode* author = first(TItemChildren::Author))
        target.Author.Name = ElementValue(author);
    if (const xmlNode* comments = first(TItemChildren::Comments))
        target.Comments = ElementValue(comments);
    // pubDate is read last so that it wins over dc:date.
    if (const xmlNode* date = first(TItemChildren::DcDate))
        ReadIso8601Date(ElementValue(date), target.PubDate);
    if (const xmlNode* date = first(TItemChildren::PubDate))
        ReadRfc822Date(ElementValue(date), target.PubDate);
    // rules.Attributes decides whether url, length and type are required.
    if (const xmlNode* enclosure = first(TItemChildren::Enclosure))
        ReadEnclosure(enclosure, target, rules.Attributes);
    // The text replaces the generated GUID.
    if (const xmlNode* guid = first(TItemChildren::Guid)) {
        target.GUID.Include = true;
        target.GUID.GUID = ElementValue(guid);
        const auto permaLink = AttributeValue(guid, "isPermaLink");
        // No attribute means true; any other value, e.g. "True" or "false", gives false.
        target.GUID.IsPermaLink = permaLink ? *permaLink == QLatin1String("true") : true;
    }
    if (const xmlNode* source = first(TItemChildren::Source))
        ReadSource(source, target, rules.Attributes);
    // Categories are appended after the other fields, in document order.
    for (const xmlNode* category : children.Categories)
        ReadItemCategory(category, target);
}

void TSimpleParserBase::ReadEnclosure(const xmlNode* element, TRSSItem& target, TAttributeRule rule)
{
    // Under Required a missing attribute throws before the enclosure is touched; otherwise missing
    // url and type read as empty.
    if (rule == TAttributeRule::Required)
        for (const char* name : {"url", "length", "type"})
            RequireAttribute(element, name, "enclosure");
    TRSSItemEnclosure& enclosure = target.Enclosure;
    enclosure.URL = AttributeValue(element, "url").value_or(QString());
    enclosure.Length = IntegerValue(AttributeValue(element, "length"));
    enclosure.EnclosureType = AttributeValue(element, "type").value_or(QString());
    // Set even when the element has no attributes at all.
    enclosure.Include = true;
}

void TSimpleParserBase::ReadSource(const xmlNode* element, TRSSItem& target, TAttributeRule rule)
{
    if (rule == TAttributeRule::Required)
        RequireAttribute(element, "url", "source");
    // Include and Title are set even without a url, which then leaves URL as it was.
    target.Source.Include = true;
    target.Source.Title = ElementValue(element);
    if (const auto url = AttributeValue(element, "url"))
        target.Source.URL = *url;
}

void TSimpleParserBase::ReadItemCategory(const xmlNode* element, TRSSItem& target)
{
    TRSSItemCategory& category = target.Categories.Add();
    category.Title = ElementValue(element);
    if (const auto domain = AttributeValue(element, "domain"))
        category.Domain = *domain;
}

// Shared by the channel and item iTunes extras; false leaves an unknown name to the caller.
bool TSimpleParserBase::ReadITunesElement(const xmlNode* element, TiTunesExtraBase& target)
{
    if (NameIs(element, "itunes:block")) {
        // Presence alone sets Block, whatever the element's text.
        target.Block = true;
    } else if (NameIs(element, "itunes:explicit")) {
        // Only exactly "yes" gives true; "Yes" or "clean" give false.
        target.Explict = ElementValue(element) == QLatin1String("yes");
    } else if (NameIs(element, "itunes:keywords")) {
        target.KeyWords.SetText(ElementValue(element));
    } else if (NameIs(element, "itunes:subtitle")) {
        target.Subtitle = ElementValue(element);
    } else if (NameIs(element, "itunes:summary")) {
        target.SetSummary(ElementValue(element));
    } else if (NameIs(element, "itunes:category")) {
        target.Category.Category = AttributeValue(element, "text").value_or(QString());
        // A sub-category is read only when the element has exactly one child node, e.g. one nested
        // itunes:category; otherwise only the top category is set.
        if (ChildNodeCount(element) == 1)
            target.Category.SubCategory =
                AttributeValue(OnlyChildElement(element), "text").value_or(QString());
    } else {
        return false;
    }
    return true;
}
