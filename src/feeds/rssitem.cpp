/*
 * Every new item starts with a freshly generated GUID text.
 */
#include "feeds/rssitem.h"

#include "util/guid.h"

TRSSItemGUID::TRSSItemGUID() : GUID(NewGuidText())
{
}
