#pragma once
// Internal to the book parser: the object model filled from the XML elements.
#include "books/fb2description.h"
#include "books/fb2section.h"

#include <libxml/tree.h>

namespace fb2 {

// The "description" element.
void ReadDescription(const xmlNode* element, TFB2Description& description);
// A "body" (level 1) or "section" element and all sections below it.
void ReadSection(const xmlNode* element, int level, TFB2Section& section);

} // namespace fb2
