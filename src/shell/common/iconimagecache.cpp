/*
 * Draws an item's icon from its file path, decoding each path once per cache. The item first
 * borrows a picture already in Entries; otherwise the file is read, scaled and stored both in
 * Entries and on the item. After that, IconLoaded lets later draws skip both the lookup and the
 * disk.
 */
#include "shell/common/iconimagecache.h"

#include "items/ploxacustomitem.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

bool TIconImageCache::DrawItemIcon(QPainter& painter, const QRect& target, TPloxaCustomItem* item)
{
    const QString path = item->IconPath();
    if (path.isEmpty())
        return false;
    // A path decoded for another item is shared here without reading the file again.
    if (!item->IconLoaded) {
        const auto found = Entries.constFind(path);
        if (found != Entries.constEnd()) {
            item->IconImage = *found;
            item->IconLoaded = true;
        }
    }
    if (!item->IconLoaded) {
        if (!QFileInfo::exists(path))
            return false;
        QImage image(path);
        if (image.isNull()) {
            // Not a picture after all: drop it so the icon is fetched again.
            QFile::remove(path);
            return false;
        }
        // KeepAspectRatio fits the longer side to 16, so a 64 × 32 picture becomes 16 × 8, which
        // the draw below centres in target.
        image = image.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        Entries.insert(path, image);
        item->IconImage = image;
        item->IconImageIndex = -1;
        item->IconLoaded = true;
    }
    const QImage image = item->IconImage.value<QImage>();
    if (image.isNull())
        return false;
    QRect place(QPoint(0, 0), image.size());
    place.moveCenter(target.center());
    painter.drawImage(place, image);
    return true;
}
