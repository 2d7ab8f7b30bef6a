#pragma once
// TBookLocator: one search of the online library at a time. The search page leads to author
// pages; each author page adds its books, each download address once per search. Requests go
// through the book search download manager; its events run on the UI thread, where this
// object lives.
#include "books/booksearchpages.h"

#include <QObject>
#include <QSet>

class TDownloadJob;
class TDownloadManager;

class TBookLocator : public QObject
{
    Q_OBJECT
public:
    TBookLocator(TDownloadManager& searchManager, const QString& siteRoot, QObject* parent = nullptr);
    // Drops the jobs this locator started.
    ~TBookLocator() override;

    // Starts a search; false (nothing happens) for an empty query.
    bool Search(const QString& query);
    // Drops every running and waiting request; Finished is not emitted for them.
    void Cancel();

    bool Busy() const { return Pending > 0; }
    const QList<TBookDesc>& Hits() const { return Found; }
    // Pages that could not be read in the last search ("address: why"), for the status line.
    const QStringList& Problems() const { return PageProblems; }

Q_SIGNALS:
    // "Downloading: ..." while an author page arrives.
    void Progress(const QString& text);
    // Books were added to Hits.
    void HitsAdded(int first, int count);
    // The last page of the search was handled.
    void Finished();

private:
    enum class EPage
    {
        Search = 1,
        Author = 2,
    };
    void Request(const QString& url, EPage page);
    void PageArrived(TDownloadJob& job, EPage page, quint64 generation);
    void HandlePage(const QString& text, EPage page);

    TDownloadManager& Manager;
    const QString SiteRoot;
    int Pending = 0;
    // Bumped by every search and cancel, so late events of an earlier search are ignored.
    quint64 Generation = 0;
    QList<TBookDesc> Found;
    QSet<QString> FoundUrls; // lower case
    QSet<QString> RequestedUrls;
    QStringList PageProblems;
};

// The status text once a search has finished.
QString BookSearchResultText(int hitCount);
