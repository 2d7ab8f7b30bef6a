#pragma once
// TBookDownloads: fetching book files through the book download manager. A finished download
// is checked to be a zip archive holding one FictionBook before it becomes the book file, so
// a page of HTML, an empty archive or a zip bomb never lands in the media folder. Events of
// the manager run on the UI thread, where this object lives.
#include <QObject>
#include <QString>

#include <functional>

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

    // Not on disk, not downloading, not queued, and there is an address to fetch.
    static bool CanDownload(const TPloxaBook& book);
    static bool IsActive(const TPloxaBook& book);

    // Queues the book unless CanDownload says no; true when it was queued.
    bool Download(TPloxaBook* book);
    // Clears queued and drops the book's job; the file stays absent.
    void Cancel(TPloxaBook* book);

    // Checks a downloaded file and moves it to the book file (copied when moving fails). An
    // empty result means done; otherwise the reason, and no book file was written.
    static QString StoreDownloadedBook(const QString& downloadedFile, const QString& bookFile);

Q_SIGNALS:
    // Queued, started, progressed or ended: redraw the book's rows.
    void BookChanged(TPloxaBook* book);
    // The book file was stored (parsing may have been requested).
    void BookDownloaded(TPloxaBook* book);

private:
    void Started(TPloxaBook* book);
    void Progressed(TPloxaBook* book, qint64 position, qint64 total);
    void Completed(TPloxaBook* book, TDownloadJob& job);

    TDownloadManager& Manager;
    std::function<void(TPloxaBook*)> RequestParse;
};
