#include "books/bookdownloads.h"

#include "books/bookslog.h"
#include "books/fb2archive.h"
#include "books/fb2bookformaterror.h"
#include "books/fb2document.h"
#include "items/ploxabook.h"
#include "net/downloadjob.h"
#include "net/downloadmanager.h"
#include "util/translate.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

namespace {
// The parser refuses larger books, so a larger download is no book (or a zip bomb).
constexpr qint64 MaxUnpackedBook = TFB2Document::DefaultMaxBookSize;

int Clamp(qint64 value)
{
    return int(qBound(qint64(0), value, qint64(std::numeric_limits<int>::max())));
}
} // namespace

TBookDownloads::TBookDownloads(TDownloadManager& manager, std::function<void(TPloxaBook*)> requestParse,
                               QObject* parent)
    : QObject(parent), Manager(manager), RequestParse(std::move(requestParse))
{
}

bool TBookDownloads::CanDownload(const TPloxaBook& book)
{
    return !book.Url.isEmpty() && !book.BookDownloading && !book.BookQueued && !book.IsDownloaded();
}

bool TBookDownloads::IsActive(const TPloxaBook& book)
{
    return book.BookDownloading || book.BookQueued;
}

bool TBookDownloads::Download(TPloxaBook* book)
{
    if (!book || !CanDownload(*book))
        return false;
    book->BookQueued = true;
    book->DownloadError.clear();
    TDownloadTask task;
    task.Url = book->Url;
    task.Owner = TDownloadOwner(book);
    task.OnStart = [this, book](TDownloadJob&) { Started(book); };
    task.OnProgress = [this, book](TDownloadJob&, qint64 position, qint64 total) {
        Progressed(book, position, total);
    };
    task.OnComplete = [this, book](TDownloadJob& job) { Completed(book, job); };
    Manager.AddTask(std::move(task));
    Q_EMIT BookChanged(book);
    return true;
}

void TBookDownloads::Cancel(TPloxaBook* book)
{
    if (!book || !IsActive(*book))
        return;
    Manager.Cancel(TDownloadOwner(book), true);
    book->BookQueued = false;
    book->BookDownloading = false;
    book->DownloadReceived = 0;
    book->DownloadTotal = 0;
    Q_EMIT BookChanged(book);
}

void TBookDownloads::Started(TPloxaBook* book)
{
    book->BookQueued = false;
    book->BookDownloading = true;
    Q_EMIT BookChanged(book);
}

void TBookDownloads::Progressed(TPloxaBook* book, qint64 position, qint64 total)
{
    book->DownloadError.clear();
    book->DownloadReceived = Clamp(position);
    book->DownloadTotal = Clamp(total);
    Q_EMIT BookChanged(book);
}

void TBookDownloads::Completed(TPloxaBook* book, TDownloadJob& job)
{
    book->BookQueued = false;
    book->BookDownloading = false;
    book->DownloadError = job.ErrorText();
    bool stored = false;
    if (book->DownloadError.isEmpty()) {
        book->DownloadError = StoreDownloadedBook(job.FileName(), book->BookFileName());
        stored = book->DownloadError.isEmpty();
    }
    if (!book->DownloadError.isEmpty())
        qCWarning(lcBooks) << "book download failed:" << job.Url() << book->DownloadError;
    if (stored && book->NeedsParsing() && RequestParse)
        RequestParse(book);
    Q_EMIT BookChanged(book);
    if (stored)
        Q_EMIT BookDownloaded(book);
}

QString TBookDownloads::StoreDownloadedBook(const QString& downloadedFile, const QString& bookFile)
{
    try {
        fb2::ReadBookFromZip(downloadedFile, MaxUnpackedBook);
    } catch (const EFB2BookFormatError&) {
        return Translate(QStringLiteral("The download is not a zipped FictionBook"));
    }
    // Written under a temporary name first, so a failure never leaves half a book file.
    const QString partName = bookFile + QStringLiteral(".part");
    QFile::remove(partName);
    if (!QFile::rename(downloadedFile, partName) && !QFile::copy(downloadedFile, partName)) {
        QFile::remove(partName);
        return Translate(QStringLiteral("Cannot write %s")).replace(QStringLiteral("%s"), bookFile);
    }
    QFile::remove(bookFile);
    if (!QFile::rename(partName, bookFile)) {
        QFile::remove(partName);
        return Translate(QStringLiteral("Cannot write %s")).replace(QStringLiteral("%s"), bookFile);
    }
    return {};
}
