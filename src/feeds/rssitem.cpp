#include "feeds/rssitem.h"

#include <QUuid>

TRSSItemGUID::TRSSItemGUID() : GUID(QUuid::createUuid().toString(QUuid::WithBraces).toUpper())
{
}
