/*
 * Fills the description and section records from a parsed FictionBook tree. ReadDescription takes
 * the first title-info, document-info and publish-info children, and a reader for each copies
 * child element texts and attributes into the record. ReadSection walks a section's children once.
 * It feeds every element to TSectionHtml for the content HTML and collects images, epigraphs, the
 * first title and the subsections, then recurses one level deeper into each subsection. The
 * parser's nesting limit bounds that recursion.
 */
#include "books/fb2modelreader.h"

#include "books/fb2htmlwriter.h"
#include "books/fb2xml.h"

namespace fb2 {
namespace {

// Each child named name, in document order, as its whole text, nested elements' text included; an
// empty list when there is none.
QList<TFB2Value> ReadValues(const xmlNode* parent, const char* name)
{
    QList<TFB2Value> values;
    for (const xmlNode* child : Children(parent, name))
        values.append(TFB2Value{Text(child)});
    return values;
}

// Single-valued parts come from the first matching child only and are empty when missing; home
// pages and emails keep every occurrence.
TFB2Person ReadPerson(const xmlNode* element)
{
    TFB2Person person;
    person.FirstName = ValueOf(element, "first-name");
    person.MiddleName = ValueOf(element, "middle-name");
    person.LastName = ValueOf(element, "last-name");
    person.Nickname = ValueOf(element, "nickname");
    person.HomePages = ReadValues(element, "home-page");
    person.Emails = ReadValues(element, "email");
    person.Id = ValueOf(element, "id");
    return person;
}

QList<TFB2Person> ReadPersons(const xmlNode* parent, const char* name)
{
    QList<TFB2Person> persons;
    for (const xmlNode* child : Children(parent, name))
        persons.append(ReadPerson(child));
    return persons;
}

// Attributes match by local name whatever their prefix, so "l:href" fills Href; a missing
// attribute gives an empty string.
TFB2Image ReadImage(const xmlNode* element)
{
    TFB2Image image;
    image.ImageType = Attribute(element, "type");
    image.Alt = Attribute(element, "alt");
    image.Id = Attribute(element, "id");
    image.Title = Attribute(element, "title");
    image.Href = Attribute(element, "href");
    return image;
}

QList<TFB2Image> ReadImages(const xmlNode* parent)
{
    QList<TFB2Image> images;
    for (const xmlNode* child : Children(parent, "image"))
        images.append(ReadImage(child));
    return images;
}

QList<TFB2Sequence> ReadSequences(const xmlNode* parent)
{
    QList<TFB2Sequence> sequences;
    for (const xmlNode* child : Children(parent, "sequence"))
        sequences.append(TFB2Sequence{Attribute(child, "number"), Attribute(child, "name")});
    return sequences;
}

// Annotation and Coverpage are assigned only when their element exists, so they keep any earlier
// value otherwise; info should arrive empty.
void ReadTitleInfo(const xmlNode* element, TFB2TitleInfo& info)
{
    info.Genres = ReadValues(element, "genre");
    info.Authors = ReadPersons(element, "author");
    info.BookTitle = ValueOf(element, "book-title");
    if (const xmlNode* annotation = FirstChild(element, "annotation"))
        info.Annotation = ParagraphsHtml(annotation);
    info.Keywords = ValueOf(element, "keywords");
    info.Date = ValueOf(element, "date");
    if (const xmlNode* coverpage = FirstChild(element, "coverpage"))
        info.Coverpage.Images = ReadImages(coverpage);
    info.Lang = ValueOf(element, "lang");
    info.SrcLang = ValueOf(element, "src-lang");
    info.Translators = ReadPersons(element, "translator");
    info.Sequences = ReadSequences(element);
}

void ReadDocumentInfo(const xmlNode* element, TFB2DocumentInfo& info)
{
    info.Authors = ReadPersons(element, "author");
    info.ProgramUsed = ValueOf(element, "program-used");
    info.Date = ValueOf(element, "date");
    info.SrcUrls = ReadValues(element, "src-url");
    info.SrcOcr = ValueOf(element, "src-ocr");
    info.Id = ValueOf(element, "id");
    info.Version = ValueOf(element, "version");
    if (const xmlNode* history = FirstChild(element, "history"))
        info.History = ParagraphsHtml(history);
    info.Publishers = ReadValues(element, "publisher");
}

void ReadPublishInfo(const xmlNode* element, TFB2PublishInfo& info)
{
    info.BookName = ValueOf(element, "book-name");
    info.Publisher = ValueOf(element, "publisher");
    info.City = ValueOf(element, "city");
    info.Year = ValueOf(element, "year");
    info.Isbn = ValueOf(element, "isbn");
    info.Sequences = ReadSequences(element);
}

} // namespace

// A missing part leaves that part of description untouched; pass a fresh or cleared description.
void ReadDescription(const xmlNode* element, TFB2Description& description)
{
    if (const xmlNode* titleInfo = FirstChild(element, "title-info"))
        ReadTitleInfo(titleInfo, description.TitleInfo);
    if (const xmlNode* documentInfo = FirstChild(element, "document-info"))
        ReadDocumentInfo(documentInfo, description.DocumentInfo);
    if (const xmlNode* publishInfo = FirstChild(element, "publish-info"))
        ReadPublishInfo(publishInfo, description.PublishInfo);
}

void ReadSection(const xmlNode* element, int level, TFB2Section& section)
{
    section.Level = level;
    section.Id = Attribute(element, "id");
    // One walk over the children, the content's HTML built on the way: a section holds mostly
    // paragraphs, and walking them once per kind of child was most of the reading.
    const xmlNode* title = nullptr;
    QList<const xmlNode*> subsections;
    TSectionHtml content(level);
    // Text and comment nodes directly under a section are skipped; loose text never reaches
    // Content.
    for (const xmlNode* child = element->children; child != nullptr; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        // Every element goes to the HTML builder first. An image is therefore both drawn in
        // Content and recorded in Images, while titles, epigraphs and subsections produce no
        // content HTML there.
        content.AddChild(child);
        if (IsElement(child, "section"))
            subsections.append(child);
        else if (IsElement(child, "image"))
            section.Images.append(ReadImage(child));
        else if (IsElement(child, "epigraph"))
            section.Epigraphs.append(TFB2Epigraph{ValueOf(child, "text-author"), ParagraphsHtml(child)});
        else if (title == nullptr && IsElement(child, "title"))
            title = child;
    }
    // Only the first title counts; later titles are ignored.
    if (title != nullptr)
        section.Title = ParagraphsHtml(title);
    // Sized once, then each subsection is filled in place one level deeper. For example, a body at
    // level 1 has sections at level 2.
    section.Sections.resize(size_t(subsections.size()));
    for (qsizetype index = 0; index < subsections.size(); ++index)
        ReadSection(subsections.at(index), level + 1, section.Sections[size_t(index)]);
    // Content holds the rendered children in document order but not the subsections. ToHtml
    // appends those after Content, so paragraphs written after a subsection come out before it.
    section.Content = content.Take();
}

} // namespace fb2
