#pragma once
// Site icons of stations, channels and articles, decoded once per run: the cache maps an icon
// file's path to its picture. A file that cannot be decoded is deleted, so the icon is looked
// for again later. UI thread (it draws).
#include <QImage>
#include <QMap>
#include <QString>

class QPainter;
class QRect;
class TPloxaCustomItem;

class TIconImageCache
{
public:
    // Draws the item's site icon into target (16 × 16); false when it has none, so the caller
    // draws its own icon.
    bool DrawItemIcon(QPainter& painter, const QRect& target, TPloxaCustomItem* item);
    int Count() const { return int(Entries.size()); }

private:
    QMap<QString, QImage> Entries; // sorted by path, no duplicates
};
