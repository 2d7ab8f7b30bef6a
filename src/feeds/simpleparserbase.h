#pragma once
// The parser classes: one per feed format, each living for one parse of its owner's document.
// The base holds the reading of elements the formats share.
#include <libxml/tree.h>

class TSimpleRSS;

// A feed with more items than this is refused: real feeds keep far fewer, and each item costs
// memory well beyond the bytes of its element.
constexpr int MaxFeedItems = 100000;
struct TRSSChannel;
struct TRSSItem;
class TiTunesExtraBase;

class TSimpleParserBase
{
public:
    explicit TSimpleParserBase(TSimpleRSS& owner) : FOwner(owner) {}
    virtual ~TSimpleParserBase() = default;

    // Feed output; the application only reads feeds.
    virtual void Generate() {}
    // Fills the owner's Channel and Items from its loaded document, or throws.
    virtual void Parse() = 0;

protected:
    // RSS asks an image for its url only; the other formats also for title and link.
    enum class TImageRule
    {
        UrlOnly,
        UrlTitleLink
    };
    // RSS reads enclosure and source attributes as they come; the others require them.
    enum class TAttributeRule
    {
        Lenient,
        Required
    };

    struct TItemRules
    {
        bool TitleByFirstChild = false;
        bool DescriptionByFirstChild = false;
        TAttributeRule Attributes = TAttributeRule::Required;
    };

    TRSSChannel& Channel();
    // Appends an item to the owner; throws ESimpleRSSException beyond MaxFeedItems.
    TRSSItem& NewItem();
    const xmlNode* Root() const;

    // Reads one of the channel-level elements every format shares (title, link, description,
    // language, ..., category); false when the element is not one of them.
    bool ReadChannelElement(const xmlNode* element, TImageRule imageRule);
    void ReadLanguage(const xmlNode* element);
    void ReadImage(const xmlNode* element, TImageRule rule);
    void ReadTextInput(const xmlNode* element);
    void ReadSkipHours(const xmlNode* element);
    void ReadSkipDays(const xmlNode* element);
    void ReadChannelCategory(const xmlNode* element);

    // An item needs a title or a description: error (parent, title) otherwise.
    static void RequireTitleOrDescription(const xmlNode* item, const char* alternative, const char* parent);
    // The item elements RSS, RDF and podcasts share: title, link, description, author, comments,
    // dates, enclosure, guid, source and categories.
    static void ReadItemElements(const xmlNode* item, TRSSItem& target, const TItemRules& rules);
    static void ReadEnclosure(const xmlNode* element, TRSSItem& target, TAttributeRule rule);
    static void ReadSource(const xmlNode* element, TRSSItem& target, TAttributeRule rule);
    static void ReadItemCategory(const xmlNode* element, TRSSItem& target);
    // Podcast extras shared by channels and items; false when the element is not one of them.
    static bool ReadITunesElement(const xmlNode* element, TiTunesExtraBase& target);

    TSimpleRSS& FOwner;
};
