#pragma once
// A playable item: a station, a feed channel or article, a media file. Holds what the player
// needs (addresses, resolved streams, tag texts) and the saved play position, kept in a
// ".pos" file beside the media file.
//
// Threads: the player thread writes the status and tag texts (StatusText, ErrorText, Artist,
// Song and the radio stream texts) under PlayerTextLock; readers on other threads take it too.
#include "items/ploxacustomitem.h"

#include <QMutex>
#include <QStringList>

class TPloxaMediaItem : public TPloxaCustomItem
{
public:
    explicit TPloxaMediaItem(EItemKind kind = EItemKind::MediaItem) : TPloxaCustomItem(kind) {}
    TPloxaMediaItem(EItemKind kind, TJoinAllItemsLater later) : TPloxaCustomItem(kind, later) {}

    // The position saved in the ".pos" file (0 when missing or unreadable); read once.
    qint64 GetPlayPosition() const;
    // Writes the ".pos" file when the position changed; write errors are ignored.
    virtual void SetPlayPosition(qint64 position);
    virtual bool IsLiveStream() const { return false; }
    virtual QString GetMediaFileName() const { return FileName; }
    virtual bool CanPlay() const { return true; }

    // The first child whose Url equals the text exactly, searched under the children's lock.
    TPloxaCustomItem* FindChildByUrl(const QString& url) const;

    // GetMediaFileName with its extension replaced by ".pos"; empty when the item has no
    // media file of its own.
    QString PositionFileName() const;

    QString StatusText;
    QString ErrorText;
    QString MediaUrl;
    QString MediaType;
    QString FileName;
    QStringList StreamUrls;
    QStringList AltStreamUrls;
    // Length of the decoded media in bytes (the player's unit); written by the player thread.
    std::atomic<qint64> Duration{0};
    // Last play position in the same unit; -1 until read from the position file.
    mutable std::atomic<qint64> SavedPosition{-1};
    QStringList StreamLabels;
    int UrlIndex = 0;
    int StallCount = 0;
    int UrlSwitchCount = 0;
    QString Artist;
    QString Album;
    QString Year;
    QString Comment;
    int Track = 0;
    int Genre = 0;
    QString Song;

    // A QMutex: a fifth of a std::mutex, in every station, article and library file.
    mutable QMutex PlayerTextLock;
};

// A station: a live stream with its language, country and category.
class TPloxaStreamedItem : public TPloxaMediaItem
{
public:
    explicit TPloxaStreamedItem(EItemKind kind = EItemKind::StreamedItem) : TPloxaMediaItem(kind) {}

    bool IsLiveStream() const override { return true; }
    void LoadFromRow(const TRowSet& row) override;

    int LanguageId = 0;
    int CountryId = 0;
    int CategoryId = 0;
};
