#pragma once
// The base of feed channels and articles: read state and the media download state that the
// feed download workers set (without locks; display values for the user-interface thread).
#include "items/ploxamediaitem.h"

#include <atomic>

class TPloxaCustomRSSItem : public TPloxaMediaItem
{
public:
    explicit TPloxaCustomRSSItem(EItemKind kind) : TPloxaMediaItem(kind) {}

    virtual bool IsRead() const { return Read; }
    virtual void SetRead(bool read) { Read = read; }
    virtual bool IsDownloading() const { return Downloading; }
    virtual bool IsDownloadQueued() const { return DownloadQueued; }
    virtual QString GetDownloadProgressText() const = 0;

    std::atomic<bool> Downloading{false};
    std::atomic<bool> DownloadQueued{false};
    std::atomic<bool> Read{false};
};
