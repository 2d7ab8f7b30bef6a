#pragma once
// TBookDownloads: fetching book files through the book download manager. A finished download
// is checked to be a zip archive holding one FictionBook before it becomes the book file, so
// a page of HTML, an empty archive or a zip bomb never lands in the media folder. Events of
// the manager run on the UI thread, where this object lives; the check (unpacking the book)
// runs on a thread of its own meanwhile, and the book counts as downloading until it ends.
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <thread>

class TDownloadJob;
class TDownloadManager;
class TPloxaBook;

class TBookDownloads : public QObject
{
    Q_OBJECT
public:
    // requestParse: asks the book details loader to parse a book (after its download).
    TBookDownloads(TDownloadManager& manager, std::function<void(TPloxaBook*)> requestParse,
                   QObject* parent = nullptr);
    // Waits for running checks; their results are dropped.
    ~TBookDownloads() override;

    // Not on disk, not downloading, not queued, and there is an address to fetch.
    static bool CanDownload(const TPloxaBook& book);
    static bool IsActive(const TPloxaBook& book);

    // Queues the book unless CanDownload says no; true when it was queued.
    bool Download(TPloxaBook* book);
    // Clears queued and drops the book's job (or its running check); the file stays absent.
    // Call it before a book item is freed: no event reaches the book afterwards.
    void Cancel(TPloxaBook* book);

    // The check of a download: a zip archive holding a FictionBook of a size the parser accepts.
    // Any thread.
    static bool IsZippedBook(const QString& downloadedFile);

Q_SIGNALS:
    // Queued, started, progressed or ended: redraw the book's rows.
    void BookChanged(TPloxaBook* book);
    // The book file was stored (parsing may have been requested).
    void BookDownloaded(TPloxaBook* book);

private:
    void Started(TPloxaBook* book);
    void Progressed(TPloxaBook* book, qint64 position, qint64 total);
    void Completed(TPloxaBook* book, TDownloadJob& job);
    void Checked(TPloxaBook* book, quint64 check, bool isBook);
    void Finish(TPloxaBook* book, bool stored);

    TDownloadManager& Manager;
    std::function<void(TPloxaBook*)> RequestParse;
    struct TCheck
    {
        quint64 Number = 0;
        QString PartFile; // the download, kept beside the book file while it is checked
    };
    // Books whose download is being checked; a result whose book is no longer listed under
    // its number was cancelled and is thrown away.
    QHash<TPloxaBook*, TCheck> Checking;
    // Part files of cancelled checks, removed when their check ends.
    QHash<quint64, QString> Orphans;
    std::map<quint64, std::thread> CheckThreads;
    quint64 LastCheck = 0;
};
