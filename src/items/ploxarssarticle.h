#pragma once
// A feed article (a row of ploxa_rss_article); with an audio enclosure it is a podcast
// episode whose media file lives in the media folder. Its children are its media bookmarks,
// loaded with the article.
#include "items/ploxacustomrssitem.h"

#include <vector>

class TPloxaRSSChannel;

class TPloxaRSSArticle : public TPloxaCustomRSSItem
{
public:
    TPloxaRSSArticle() : TPloxaCustomRSSItem(EItemKind::RSSArticle) {}

    // The title as plain text, prefixed "[n%] " once playing has begun.
    QString GetDisplayName() const override;
    // Reloads the bookmarks, whatever the mode; returns 0.
    int LoadChildren(int mode) override;
    // The columns, then the bookmarks.
    void LoadFromRow(const TRowSet& row) override;
    // Marks the article read once played to the end.
    void SetPlayPosition(qint64 position) override;
    QString GetMediaFileName() const override;
    bool CanPlay() const override { return HasAudioEnclosure() && IsMediaDownloaded(); }
    void SetRead(bool read) override;
    QString GetDownloadProgressText() const override;
    virtual bool HasAudioEnclosure() const;
    virtual bool IsMediaDownloaded() const;

    TPloxaRSSChannel* Channel() const;
    // Play position in percent of Duration, rounded; 0 without a duration.
    int PlayedPercent() const;
    // Stores a new media length (called by the player thread when it opens the file).
    void SetMediaLength(qint64 length);
    // "yyyy-mm-dd-hh-nn-ss" of PubDate, empty without a date: the sort key.
    QString PubDateKey() const;
    // "dddd, dd.mm.yyyy, hh:nn:ss".
    QString PubDateText() const;
    // "Yesterday", "2 days ago"...; call on the user-interface thread.
    QString RelativeDateText() const;

    double PubDate = 0;
    qint64 EnclosureSize = 0;
    std::atomic<qint64> DownloadedBytes{0};
    int ChannelId = 0;
    QString AuthorName;
    QString AuthorEmail;
    QString Tags;
    QString DownloadError;
};

// Loading many articles at once: while a batch is alive on a thread, every article filled from
// a row on that thread leaves its bookmarks to the batch, and Load reads the bookmarks of all
// of them with one query instead of one query per article. Callers publish the articles as
// children only after Load, so no list shows an article before its bookmarks. A batch that
// ends without Load (an error part-way) still loads what it holds.
class TBookmarkBatch
{
public:
    TBookmarkBatch();
    ~TBookmarkBatch();
    TBookmarkBatch(const TBookmarkBatch&) = delete;
    TBookmarkBatch& operator=(const TBookmarkBatch&) = delete;

    // Reads the bookmarks of the articles collected so far; raises on database errors.
    void Load();

private:
    friend class TPloxaRSSArticle;
    static TBookmarkBatch* Current();

    TBookmarkBatch* Outer;
    std::vector<TPloxaRSSArticle*> Waiting;
};
