#pragma once
// Internal to the book parser: the FictionBook markup readers expect beyond plain paragraphs:
// strong and other inline styles, verse (stanzas and lines), table rows and cells, links
// (footnote references) and images inside the text. Images keep their "#id" reference; the
// reader resolves it to the extracted file.
#include <QByteArray>

#include <libxml/tree.h>

namespace fb2 {

// The HTML around element when it is one of these; false otherwise.
bool RichMarkup(const xmlNode* element, QByteArray& open, QByteArray& close);

// Inline markup and parts of verse and tables: never a section's own block.
bool IsInlineMarkup(const xmlNode* element);

// The "#id" references of images in HTML made by the parser are rewritten by the reader;
// this is the attribute text they carry: src="#id".
constexpr const char* LocalImagePrefix = "src=\"#";

} // namespace fb2
