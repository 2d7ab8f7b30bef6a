/*
 * Keeps a media item's play position in a ".pos" file beside its media file, finds a child by
 * address, and loads a station from its row. GetPlayPosition reads the file once and caches the
 * value in SavedPosition; SetPlayPosition writes the file and then updates the same cache.
 */
#include "items/ploxamediaitem.h"

#include "storage/rowset.h"

#include <QFile>
#include <QFileInfo>

QString TPloxaMediaItem::PositionFileName() const
{
    // A live stream has no position, and its media name is a recording name without a folder:
    // a position file would land in whatever folder is current.
    if (IsLiveStream())
        return {};
    const QString media = GetMediaFileName();
    if (media.isEmpty())
        return {};
    const QFileInfo info(media);
    const QString suffix = info.suffix();
    // Only the last suffix is replaced: "/m/a.b.mp3" gives "/m/a.b.pos", and "/m/track" gives
    // "/m/track.pos".
    const QString base = suffix.isEmpty() ? media : media.left(media.size() - suffix.size() - 1);
    return base + QStringLiteral(".pos");
}

qint64 TPloxaMediaItem::GetPlayPosition() const
{
    // -1 marks a position not read yet; any other value is returned without touching the file.
    const qint64 saved = SavedPosition;
    if (saved != -1)
        return saved;
    qint64 position = 0;
    const QString path = PositionFileName();
    QFile file(path);
    if (!path.isEmpty() && file.open(QIODevice::ReadOnly)) {
        bool ok = false;
        // At most 64 bytes are read and surrounding whitespace is trimmed; text that is not a
        // number leaves the position at 0.
        const qint64 value = file.read(64).trimmed().toLongLong(&ok);
        if (ok)
            position = value;
    }
    // A position set meanwhile by the player wins over the file.
    qint64 expected = -1;
    // The value is stored only while SavedPosition is still -1, and the stored value is returned
    // either way.
    SavedPosition.compare_exchange_strong(expected, position);
    return SavedPosition;
}

void TPloxaMediaItem::SetPlayPosition(qint64 position)
{
    // An unchanged position writes nothing.
    if (position == SavedPosition)
        return;
    const QString path = PositionFileName();
    if (!path.isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(QByteArray::number(position));
    }
    // The cached position changes even when there is no path or the write failed, so live streams
    // keep their position in memory.
    SavedPosition = position;
}

TPloxaCustomItem* TPloxaMediaItem::FindChildByUrl(const QString& url) const
{
    TItemsListLock guard(Children);
    for (TPloxaCustomItem* child : Children.Items()) {
        if (child->Url == url)
            return child;
    }
    return nullptr;
}

void TPloxaStreamedItem::LoadFromRow(const TRowSet& row)
{
    TPloxaMediaItem::LoadFromRow(row);
    Name = row.FieldStr("name");
    Url = row.FieldStr("url");
    ImageUrl = row.FieldStr("image_url");
    Description = row.FieldStr("description");
    MediaUrl = row.FieldStr("stream_url");
    LanguageId = row.FieldInt("language_id");
    CountryId = row.FieldInt("country_id");
    CategoryId = row.FieldInt("category_id");
    IconUrl = row.FieldStr("icon_url");
    IconCheckDate = row.FieldFloat("icon_check_date");
    // The list is cleared first so that loading a row again does not add to it. Empty columns are
    // skipped, and the others keep their order from 2 to 10.
    AltStreamUrls.clear();
    static const char* const AltColumns[] = {"stream_url2", "stream_url3", "stream_url4",
                                             "stream_url5", "stream_url6", "stream_url7",
                                             "stream_url8", "stream_url9", "stream_url10"};
    for (const char* column : AltColumns) {
        const QString stream = row.FieldStr(column);
        if (!stream.isEmpty())
            AltStreamUrls.append(stream);
    }
}
